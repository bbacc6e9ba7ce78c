#include "SyntheticData.h"

#include <array>
#include <random>
#include <string_view>
#include <vector>

namespace grouper::synthdata {
namespace {

constexpr std::string_view kDiagnosisLetters = "ABCDEFGHIJKLMNOPQRSTVWXYZ";
constexpr std::string_view kProcedureLetters = "ABCDEFGHJKLMNOPQRSTUVWX";
constexpr std::string_view kChapterLetters = "ABCDEFGHJKLMNPQRSVWXY";
constexpr std::string_view kSplitLetters = "ABCDE";
// The critical care activity codes of a day.
constexpr std::array<std::string_view, 29> kActivityCodes = {
    "01", "02", "03", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "50", "51", "52", "53", "54", "55", "56", "57", "58", "99"};
// The unit functions of adult critical care.
constexpr std::array<std::string_view, 12> kAdultUnits = {"01", "02", "03", "05", "06", "07",
                                                          "08", "09", "10", "11", "12", "90"};
// All lower case, which the capitalising in Description relies on.
constexpr std::array<std::string_view, 24> kWords = {
    "acute",    "chronic",   "disorder", "of",    "the",     "with",      "without", "primary",
    "repair",   "excision",  "partial",  "total", "joint",   "lesion",    "upper",   "lower",
    "fracture", "infection", "minor",    "major", "complex", "procedure", "other",   "specified"};

// Groupings and trigger fields that the modes look up, with a few rows each.
struct SmallTable {
  std::string_view grouping;
  std::string_view field;
};
// Triggers writes 40 rows for each entry, with values chosen by the field name in SmallTableValue.
constexpr SmallTable kSmallTables[] = {
    {"Core5", "Default"},  {"Core7", "Default"},  {"Core3", "HRG6"},        {"Core4", "ICD"},
    {"Core4", "OPCS"},     {"ABP1", "HRG7"},      {"PBC1", "ICD"},          {"Uassess", "OPCS"},
    {"UChem1", "OPCS"},    {"UChem2", "OPCS"},    {"UDrugs", "OPCS"},       {"URad", "OPCS"},
    {"URadiot1", "OPCS"},  {"URadiot2", "OPCS"},  {"Urehab", "OPCS"},       {"URenal", "OPCS"},
    {"UNPCC", "TRETSPEF"}, {"USPC1", "TRETSPEF"}, {"USPC2", "TRETSPEF"},    {"USPC3", "SPC"},
    {"Renal", "RenalMod"}, {"ACC1", "ACC_CCUF"},  {"EM", "Combination"},    {"EM", "AEPatGroup"},
    {"Core6", "MAINSPEF"}, {"PCC1", "CCAC"},      {"PCC1", "HRG6"},         {"PCC2", "CCAC"},
    {"PCC2", "HRG6"},      {"NCC1", "CCAC"},      {"URad1", "Combination"},
};

// Appends comma-separated rows to one file's text.
class CsvText {
 public:
  // Fields must be text: an int would compile but be appended as a single character, so callers
  // use std::to_string. Nothing is quoted here, and a field that contains a comma must arrive with
  // its quotes.
  template <typename... Fields>
  void Row(const Fields&... fields) {
    bool first = true;
    ((text_ += first ? "" : ",", text_ += fields, first = false), ...);
    text_ += '\n';
  }
  // Moves the text out, so it is the last call on the object.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

class Generator {
 public:
  explicit Generator(const SyntheticScale& scale) : scale_(scale), random_(scale.seed) {
    for (std::size_t i = 0; i < scale.diagnoses; ++i)
      diagnoses_.push_back(Code(kDiagnosisLetters, i));
    for (std::size_t i = 0; i < scale.procedures; ++i)
      procedures_.push_back(Code(kProcedureLetters, i));
    for (std::size_t i = 0; i < scale.hrgRoots; ++i) {
      std::string root;
      // The chapter letter changes fastest, then the second letter, then the number from 10 up.
      // With 21 chapter letters, index 0 gives AA10, 21 gives AB10 and 546 gives AA11.
      root += kChapterLetters[i % kChapterLetters.size()];
      root += static_cast<char>('A' + (i / kChapterLetters.size()) % 26);
      root += Digits(10 + i / (kChapterLetters.size() * 26), 2);
      roots_.push_back(root);
      splits_.push_back(2 + Next(4));  // two to five splits
    }
  }

  std::map<std::string, std::string> Files() {
    // Each table is built in a statement of its own, which fixes the order in which they draw from
    // the engine.
    std::map<std::string, std::string> files;
    files["ValidationLists.csv"] = ValidationLists();
    files["Lists.csv"] = Lists();
    files["RuleDefs.csv"] = RuleDefs();
    files["TriggerAndRulesToHrg.csv"] = Triggers();
    files["Combination.csv"] = Combinations();
    files["Code.csv"] = CodeTexts();
    return files;
  }

 private:
  // The bound must be above zero, as it is the divisor.
  std::size_t Next(std::size_t bound) { return random_() % bound; }

  static std::string Digits(std::size_t value, int width) {
    std::string text = std::to_string(value);
    // Pads but never cuts: 7 at width 3 gives "007", 120 at width 2 stays "120". The comparison is
    // made in int so that a longer text does not wrap the unsigned difference.
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
  }

  // Letter, then three digits: "A011".
  static std::string Code(std::string_view letters, std::size_t index) {
    // The letter changes fastest: diagnosis 0 is A000, 1 is B000 and 27 is B001. The codes stay
    // distinct for up to 1000 per letter, that is 26000 diagnoses or 23000 procedures.
    return std::string(1, letters[index % letters.size()]) +
           Digits(index / letters.size() % 1000, 3);
  }

  // Root and split letter, as AA10 and split 1 give AA10B. `split` must be below splits_[root] for
  // the HRG to be one that the tables define.
  std::string Hrg(std::size_t root, std::size_t split) const {
    return roots_[root] + kSplitLetters[split];
  }
  std::string Description(std::size_t words) {
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
      if (i != 0) text += ' ';
      text += kWords[Next(kWords.size())];
    }
    // Needs at least one word, since the first character is overwritten; the callers ask for three
    // or more.
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
  }
  // Neighbouring codes of a classification block group to the same HRG root; every root
  // gets codes of both kinds.
  std::size_t DiagnosisRoot(std::size_t diagnosis) const { return (diagnosis / 8) % roots_.size(); }
  std::size_t ProcedureRoot(std::size_t procedure) const {
    // Blocks of eight indices share a root, as for diagnoses, but start half way round: with 100
    // roots, diagnosis 16 has root 2 and procedure 16 has root 52.
    return (procedure / 8 + roots_.size() / 2) % roots_.size();
  }
  std::string ChapterOf(std::size_t root) const { return std::string(1, roots_[root][0]); }

  std::string ValidationLists() {
    CsvText csv;
    for (const std::string& code : diagnoses_) csv.Row("ICD10", code);
    for (const std::string& code : procedures_) csv.Row("OPCS4", code);
    for (std::size_t r = 0; r < roots_.size(); ++r) {
      for (std::size_t s = 0; s < splits_[r]; ++s) csv.Row("HRG", Hrg(r, s));
    }
    for (std::string_view sex : {"0", "1", "2", "9"}) csv.Row("SEX", sex);
    for (int method : {11, 12, 13, 21, 22, 23, 24, 25, 28, 31, 32, 81, 82, 83}) {
      csv.Row("ADMIMETH", std::to_string(method));
    }
    for (int specialty = 100; specialty < 1000; specialty += 7)
      csv.Row("TRETSPEF", std::to_string(specialty));
    AdmittedCareValidationLists(csv);
    RenalValidationLists(csv);
    OtherSettingsValidationLists(csv);
    return csv.Take();
  }

  // The lists that the critical care, emergency and outpatient modes check their records
  // against: the codes of the national data dictionary and plausible ranges of counts.
  static void OtherSettingsValidationLists(CsvText& csv) {
    for (std::string_view value : {"1", "2", "3", "4", "5"}) csv.Row("FIRSTATT", value);
    for (int code = 1; code <= 24; ++code) csv.Row("Invest", Digits(code, 2));
    for (int code = 1; code <= 57; ++code) csv.Row("Treat", Digits(code, 2));
    csv.Row("Treat", "99");
    for (int group = 10; group <= 80; group += 10) csv.Row("AEPatGroup", std::to_string(group));
    for (std::string_view unit : kAdultUnits) csv.Row("ACC_CCUF", unit);
    for (int days = 0; days <= 400; ++days) csv.Row("ACCDays", std::to_string(days));
    for (int days = 0; days <= 365; ++days) csv.Row("Age_days", std::to_string(days));
    for (std::string_view activity : kActivityCodes) csv.Row("CCAC", activity);
    for (std::string_view unit : {"13", "14", "15"}) csv.Row("NCC_CCUF", unit);
    for (std::string_view unit : {"04", "16", "17", "18", "19", "92"}) csv.Row("PCC_CCUF", unit);
    for (std::string_view band : {"0001_2000", "2001_9999"}) csv.Row("PerWtBand", band);
    for (int weeks = 22; weeks <= 44; ++weeks) csv.Row("GestLen", std::to_string(weeks));
  }

  // The lists the renal mode checks its records against.
  static void RenalValidationLists(CsvText& csv) {
    for (std::string_view value : {"HD", "PD", "TX", "CONS"}) csv.Row("RenalMod", value);
    for (std::string_view value : {"HOSP", "SAT", "HOME"}) csv.Row("RenalSite", value);
    for (std::string_view value : {"AVF", "AVG", "CVC"}) csv.Row("RenalAccess", value);
    for (std::string_view value : {"POS", "NEG", "UNK"}) csv.Row("RenalBBV", value);
  }

  // The lists the admitted care mode checks its episodes against.
  void AdmittedCareValidationLists(CsvText& csv) const {
    // The same codes as under ICD10 and OPCS4 above, repeated under the list names used here.
    for (const std::string& code : diagnoses_) csv.Row("ICD", code);
    for (const std::string& code : procedures_) csv.Row("OPCS", code);
    // These ranges match the Approach and Site rows of Lists, so each qualifier listed there is
    // also a valid OPCS code.
    for (int i = 100; i < 250; ++i) csv.Row("OPCS", "Y" + std::to_string(i));
    for (int i = 100; i < 400; ++i) csv.Row("OPCS", "Z" + std::to_string(i));
    for (int age = 0; age <= 120; ++age) csv.Row("Age", std::to_string(age));
    for (int days = 0; days <= 400; ++days) csv.Row("EpiDur", std::to_string(days));
    // Two digits, from 01 to 87.
    for (int order = 1; order <= 87; ++order) csv.Row("EPIORDER", Digits(order, 2));
    for (std::string_view value : {"1", "2", "3", "4", "5", "8"}) csv.Row("CLASSPAT", value);
    for (std::string_view value : {"19", "29", "51", "52", "54", "65", "79", "85", "87", "99"}) {
      csv.Row("ADMISORC", value);
      csv.Row("DISDEST", value);
    }
    for (std::string_view value : {"1", "2", "3", "4", "5", "8", "9"}) csv.Row("DISMETH", value);
    for (std::string_view value : {"0", "1", "2", "3", "8", "9"}) csv.Row("NEOCARE", value);
    // The same series as TRETSPEF, so one specialty code is valid in both fields.
    for (int specialty = 100; specialty < 1000; specialty += 7)
      csv.Row("MAINSPEF", std::to_string(specialty));
  }

  std::string Lists() {
    CsvText csv;
    for (int i = 100; i < 250; ++i) csv.Row("Approach", "Y" + std::to_string(i), "1");
    for (int i = 100; i < 400; ++i)
      csv.Row("Site", "Z" + std::to_string(i), std::to_string(1 + i % 3));
    for (const std::string& code : procedures_)
      csv.Row("ProcHier", code, std::to_string(1 + Next(5000)));
    for (const std::string& code : diagnoses_)
      csv.Row("DiagHier", code, std::to_string(1 + Next(5000)));
    for (int i = 0; i < 300; ++i)
      csv.Row("PNCO", diagnoses_[Next(diagnoses_.size())], std::to_string(1 + i % 9));
    // The critical care hierarchies rank the activity codes of a day.
    for (std::string_view name : {"PCCHier", "NCCHier"}) {
      for (int code = 1; code <= 99; ++code) {
        csv.Row(name, Digits(code, 2), std::to_string(1 + Next(60)));
      }
    }
    // The trauma procedures rank procedure codes.
    for (int i = 0; i < 300; ++i)
      csv.Row("MTPH", procedures_[Next(procedures_.size())], std::to_string(1 + i % 9));
    for (const std::string& code : diagnoses_)
      csv.Row("ICD_Chapter_" + code.substr(0, 1), code, "1");
    // Complication lists: each chapter gives many diagnoses a level.
    for (char chapter : kChapterLetters) {
      const std::string name = std::string("Diag_CC_") + chapter + "_List";
      for (std::size_t i = 0; i < 3000; ++i) {
        csv.Row(name, diagnoses_[Next(diagnoses_.size())], std::to_string(1 + Next(3)));
      }
    }
    // Each code belongs to the groups of a few HRG roots; the rows of one list follow each
    // other, as a list file is written list by list.
    std::vector<std::vector<std::size_t>> diagnosisGroups(roots_.size());
    std::vector<std::vector<std::size_t>> procedureGroups(roots_.size());
    for (std::size_t i = 0; i < diagnoses_.size(); ++i) {
      diagnosisGroups[DiagnosisRoot(i)].push_back(i);
      for (std::size_t k = 1; k < 3; ++k)
        diagnosisGroups[(DiagnosisRoot(i) + k * 131) % roots_.size()].push_back(i);
    }
    for (std::size_t i = 0; i < procedures_.size(); ++i) {
      procedureGroups[ProcedureRoot(i)].push_back(i);
      procedureGroups[(ProcedureRoot(i) + 97) % roots_.size()].push_back(i);
    }
    for (std::size_t r = 0; r < roots_.size(); ++r) {
      for (std::size_t i : diagnosisGroups[r]) csv.Row(roots_[r] + "_Diag", diagnoses_[i], "1");
      for (std::size_t i : procedureGroups[r]) csv.Row(roots_[r] + "_Proc", procedures_[i], "1");
    }
    for (const auto& [name, low, high] :
         {std::tuple{"Age_0_18", 0, 18}, std::tuple{"Age_19_69", 19, 69},
          std::tuple{"Age_70_plus", 70, 120}}) {
      for (int age = low; age <= high; ++age) csv.Row(name, std::to_string(age), "1");
    }
    csv.Row("Sex_Female", "2", "1");
    for (std::string_view method : {"21", "22", "23", "24", "25", "28"})
      csv.Row("Admission_Emergency", method, "1");
    for (int days = 0; days < 400; ++days)
      csv.Row(days < 2 ? "LOS_Short" : "LOS_Long", std::to_string(days), "1");
    return csv.Take();
  }

  std::string RuleDefs() {
    CsvText csv;
    // The rule that Triggers names where a row needs no condition of its own.
    csv.Row("True", "True", "", "", "", "", "Default");
    for (std::size_t r = 0; r < roots_.size(); ++r) {
      const std::string& root = roots_[r];
      // Each root has two trigger rules shared by its splits; the diagnosis one looks at position
      // 1, the procedure one at 1 to 99. A rule with several conditions is written as several rows
      // under one name.
      csv.Row(root + "_DiagTrigger", "DataItemInList", "Diagnosis", "1", "1", "", root + "_Diag");
      csv.Row(root + "_ProcTrigger", "DataItemInList", "Procedure", "1", "99", "", root + "_Proc");
      csv.Row(root + "_ProcTrigger", "RelDataItemInList", "Procedure", "", "", "", "Site");
      for (std::size_t s = 0; s < splits_[r]; ++s) {
        const std::string hrg = Hrg(r, s);
        // Falls as the split letter rises: a root with four splits has 4, 3, 2 and 1 for A to D,
        // and the last split has 1 whatever the number.
        const std::string threshold = std::to_string(splits_[r] - s);
        // Rule 1: complications, age and length of stay.
        csv.Row(hrg + "_R1", "SumListValues", "Diagnosis", "2", "99", threshold,
                "Diag_CC_" + ChapterOf(r) + "_List");
        // Together with the stay below, this varies the first rule by split: A is 70 plus and
        // long, B 19 to 69 and long, C 70 plus and short, D 19 to 69 and short.
        csv.Row(hrg + "_R1", "DataItemInList", "Age", "", "", "",
                s % 2 ? "Age_19_69" : "Age_70_plus");
        csv.Row(hrg + "_R1", "DataItemInList", "EpiDur", "1", "4", "",
                s < 2 ? "LOS_Long" : "LOS_Short");
        // Rule 2: a nested procedure with its site, or the group's procedures.
        csv.Row(hrg + "_R2", "NestedDataItemInList", "Procedure", "1", "99", "2", root + "_Proc");
        csv.Row(hrg + "_R2", "SumDistinctValues", "Diagnosis", "2", "", threshold, "Default");
        // Rule 3: every procedure of the group, then the primary diagnosis.
        csv.Row(hrg + "_R3", "AllDataItemInList", "Procedure", "1", "99", "", root + "_Proc");
        csv.Row(hrg + "_R3", "dataiteminlist", "Diagnosis", "1", "1", "", root + "_Diag");
        csv.Row(hrg + "_R3", "NextDataItemInList", "Diagnosis", "", "", "", "Default");
        // Rule 4: the patient's sex and admission method, and the weight of the procedures.
        csv.Row(hrg + "_R4", "DataItemInList", "SEX", "", "", "", "Sex_Female");
        csv.Row(hrg + "_R4", "DataItemInList", "ADMIMETH", "", "", "", "Admission_Emergency");
        csv.Row(hrg + "_R4", "SumListValues", "Procedure", "1", "99", threshold, "ProcHier");
      }
    }
    return csv.Take();
  }

  std::string Triggers() {
    CsvText csv;
    csv.Row("Grouping", "TriggerField", "TriggerValue", "Rule", "HRG", "Comment", "TriggerRule",
            "Error");
    // The last split of a root takes whatever its trigger rule lets in, as the split
    // "without complications" does in a real release, so that nearly every record groups.
    for (std::size_t i = 0; i < diagnoses_.size(); ++i) {
      const std::size_t r = DiagnosisRoot(i);
      // A few diagnoses may not stand first: their entry gives the error HRG before any split.
      if (i % 100 == 0) csv.Row("Core1", "ICD", diagnoses_[i], "True", "UZ01Z", "", "True", "UZ01");
      for (std::size_t s = 0; s < splits_[r]; ++s) {
        const std::string rule = s + 1 == splits_[r] ? "True" : Hrg(r, s) + "_R1";
        csv.Row("Core1", "ICD", diagnoses_[i], rule, Hrg(r, s), "", roots_[r] + "_DiagTrigger", "");
      }
    }
    for (std::size_t i = 0; i < procedures_.size(); ++i) {
      const std::size_t r = ProcedureRoot(i);
      for (std::size_t s = 0; s < splits_[r]; ++s) {
        const std::string rule = s + 1 == splits_[r] ? "True"
                                                     : Hrg(r, s) + (s % 3 == 0   ? "_R2"
                                                                    : s % 3 == 1 ? "_R3"
                                                                                 : "_R4");
        csv.Row("Core1", "OPCS", procedures_[i], rule, Hrg(r, s), "", roots_[r] + "_ProcTrigger",
                "");
      }
      if (i % 40 == 0)
        csv.Row("Core1", "Combination", procedures_[i], "True", Hrg(r, 0), "", "True", "");
    }
    // The emergency pair table has an entry for every investigation and treatment.
    for (int invest = 1; invest <= 24; ++invest) {
      for (int treat = 1; treat <= 57; ++treat) {
        const std::string hrg = "VB" + Digits(1 + (invest * 7 + treat) % 11, 2) + "Z";
        csv.Row("EM", "Combination", "I " + Digits(invest, 2) + "+T " + Digits(treat, 2), "True",
                hrg, "", "True", "");
      }
    }
    for (const SmallTable& table : kSmallTables) {
      if (table.grouping == "EM" && table.field == "Combination") continue;
      // An entry that every record reaches ("Default", "SPC3") is, as in a real release, a
      // few groups of candidates, each group guarded by a cheap and selective trigger
      // rule (the primary diagnosis is one of a root's); the other tables are 40 entries.
      const bool reachedByAll = table.field == "Default" || table.field == "SPC";
      std::size_t guard = Next(roots_.size());
      for (std::size_t k = 0; k < 40; ++k) {
        if (reachedByAll && k % 8 == 0) guard = Next(roots_.size());
        const std::size_t r = Next(roots_.size());
        // The burns entry names the HRG root that its refinement table is keyed by.
        const std::string second = table.grouping == "Core7" ? roots_[r] : "";
        const std::string trigger = reachedByAll ? roots_[guard] + "_DiagTrigger" : "True";
        // The tables of the other care settings are keyed by their own codes and hold for
        // whatever record reaches them, as their releases' tables mostly do.
        const bool otherSetting = IsOtherSettingKey(table.field);
        csv.Row(table.grouping, table.field, SmallTableValue(table.field, k),
                otherSetting ? "True" : Hrg(r, 0) + "_R1", Hrg(r, 0), "", trigger, second);
      }
    }
    return csv.Take();
  }

  static bool IsOtherSettingKey(std::string_view field) {
    return field == "ACC_CCUF" || field == "CCAC" || field == "RenalMod" || field == "AEPatGroup" ||
           field == "Combination";
  }

  // A trigger value of the kind that `field` holds for the `k`-th entry of a table, so that
  // records reach the entries; the codes of a short code list are each taken in turn.
  std::string SmallTableValue(std::string_view field, std::size_t k) {
    if (field == "Default") return "0";
    if (field == "ACC_CCUF") return std::string(kAdultUnits[k % kAdultUnits.size()]);
    if (field == "CCAC") return std::string(kActivityCodes[k % kActivityCodes.size()]);
    if (field == "RenalMod") return std::string(std::array{"HD", "PD", "TX", "CONS"}[Next(4)]);
    if (field == "AEPatGroup") return std::to_string(10 * (1 + Next(8)));
    if (field == "Combination") {
      return "I " + Digits(1 + Next(24), 2) + "+T " + Digits(1 + Next(57), 2);
    }
    if (field == "ICD") return diagnoses_[Next(diagnoses_.size())];
    if (field == "TRETSPEF") return std::to_string(100 + 7 * Next(129));
    if (field == "SPC") return "SPC3";
    if (field == "HRG6") return roots_[Next(roots_.size())];
    if (field == "HRG7") {
      const std::size_t r = Next(roots_.size());
      return Hrg(r, Next(splits_[r]));
    }
    return procedures_[Next(procedures_.size())];
  }

  std::string Combinations() {
    CsvText csv;
    csv.Row("Code", "Rule", "Replacement");
    for (std::size_t k = 0; k < 5000; ++k) {
      const std::size_t r = Next(roots_.size());
      // Split 0 exists for every root, since each has at least two, so the R3 rule named here is
      // always defined. Codes are drawn with replacement and can have several rows.
      csv.Row(procedures_[Next(procedures_.size())], Hrg(r, 0) + "_R3",
              procedures_[Next(procedures_.size())]);
    }
    return csv.Take();
  }

  std::string CodeTexts() {
    CsvText csv;
    // Descriptions of diagnoses and procedures have three to seven words.
    for (const std::string& code : diagnoses_)
      csv.Row("ICD10", "1", code, Description(3 + Next(5)));
    for (const std::string& code : procedures_)
      csv.Row("OPCS4", "1", code, Description(3 + Next(5)));
    for (std::size_t r = 0; r < roots_.size(); ++r) {
      for (std::size_t s = 0; s < splits_[r]; ++s) {
        // The text contains a comma, so it brings its own quotes; without them the row would gain
        // a field.
        csv.Row("HRG6", "1", Hrg(r, s),
                "\"" + Description(4 + Next(6)) + ", with CC score " + std::to_string(s) + "\"");
      }
    }
    // Texts for UZ01Z to UZ21Z, which are not made from roots and so are missed by the loop above.
    for (int error = 1; error <= 21; ++error) {
      csv.Row("HRG6", "1", "UZ" + Digits(error, 2) + "Z", Description(5));
    }
    return csv.Take();
  }

  SyntheticScale scale_;
  // Shared by the constructor and the tables: one more draw anywhere changes all the random values
  // after it.
  std::mt19937 random_;
  std::vector<std::string> diagnoses_;
  std::vector<std::string> procedures_;
  // Runs parallel to splits_, so the two must grow together.
  std::vector<std::string> roots_;
  std::vector<std::size_t> splits_;  // splits of each root
};

}  // namespace

// Each call starts a new Generator from the seed in `scale`, so nothing carries over from one call
// to the next. The scale needs at least one diagnosis, procedure and root, because their counts
// serve as bounds of Next.
std::map<std::string, std::string> GenerateReferenceData(const SyntheticScale& scale) {
  return Generator(scale).Files();
}

}  // namespace grouper::synthdata
