// The plain sources of the sample reference data hold together: every file keeps the
// reader's rules, every number is one, and every code that a rule, a trigger row or a
// hierarchy names is a code that the input checks accept.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/SampleData.h"

namespace grouper::testing {
namespace {

using Row = std::vector<std::string>;

std::string SamplePath(std::string_view file) { return PlainSampleFolder() + std::string(file); }

std::string ReadText(std::string_view file) {
  std::ifstream in(SamplePath(file), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Row SplitFields(const std::string& line) {
  Row fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The rows of a file, without its header line when it has one.
std::vector<Row> ReadRows(std::string_view file, bool hasHeader) {
  std::vector<Row> rows;
  std::istringstream in(ReadText(file));
  std::string line;
  if (hasHeader) std::getline(in, line);
  while (std::getline(in, line)) rows.push_back(SplitFields(line));
  return rows;
}

bool IsValidNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() &&
         text.front() != '+';
}

// The sample tables read from the plain sources.
struct SampleTables {
  std::map<std::string, std::set<std::string>> validation;
  std::map<std::string, std::map<std::string, std::string>> lists;
  std::vector<Row> rules = ReadRows("RuleDefs.csv", false);
  std::vector<Row> triggers = ReadRows("TriggerAndRulesToHrg.csv", true);
  std::vector<Row> codes = ReadRows("Code.csv", false);

  SampleTables() {
    for (const Row& row : ReadRows("ValidationLists.csv", false)) validation[row[0]].insert(row[1]);
    for (const Row& row : ReadRows("Lists.csv", false)) lists[row[0]][row[1]] = row[2];
  }
};

const SampleTables& Sample() {
  static const SampleTables tables;
  return tables;
}

// The validation list that checks the values of an item read by a rule.
const std::map<std::string, std::string> kItemValidation = {
    {"Age", "Age"},
    {"SEX", "SEX"},
    {"ADMIMETH", "ADMIMETH"},
    {"NEOCARE", "NEOCARE"},
    {"FIRSTATT", "FIRSTATT"},
    {"Diagnosis", "ICD"},
    {"DiagnosisCC", "ICD"},
    {"Procedure", "OPCS"},
    {"EpiDur", "EpiDur"},
    {"EpiDurArray", "EpiDur"},
    {"ACCDays", "ACCDays"},
    {"CCAC", "CCAC"},
    {"NCC_CCUF", "NCC_CCUF"},
    {"PerWtBand", "PerWtBand"},
    {"RenalSite", "RenalSite"},
    {"RenalAccess", "RenalAccess"},
    {"RenalBBV", "RenalBBV"},
};

// The validation list of the codes that key a trigger table, by trigger field.
const std::map<std::string, std::string> kTriggerFieldValidation = {
    {"ICD", "ICD"},           {"OPCS", "OPCS"},
    {"TRETSPEF", "TRETSPEF"}, {"MAINSPEF", "MAINSPEF"},
    {"ACC_CCUF", "ACC_CCUF"}, {"CCAC", "CCAC"},
    {"RenalMod", "RenalMod"}, {"AEPatGroup", "AEPatGroup"},
};

TEST(SampleDataSources, KeepTheReaderRules) {
  struct FileCase {
    const char* file;
    std::size_t fields;
    const char* header;  // the first line's start, or "" without a header line
  };
  const FileCase cases[] = {
      {"ValidationLists.csv", 2, ""},
      {"Lists.csv", 3, ""},
      {"RuleDefs.csv", 7, ""},
      {"TriggerAndRulesToHrg.csv", 8, "Grouping,TriggerField,TriggerValue,"},
      {"Combination.csv", 3, "KeyCode,Rule,Replacement"},
      {"Code.csv", 4, ""},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ReadText(c.file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line needs its line feed";
    EXPECT_EQ(text.find('\r'), std::string::npos) << "Unix line endings only";
    EXPECT_EQ(text.find('"'), std::string::npos) << "quotes would be read as grouping marks";
    EXPECT_EQ(text.rfind(c.header, 0), 0u);
    const bool hasHeader = *c.header != '\0';
    std::size_t line = hasHeader ? 2 : 1;
    for (const Row& row : ReadRows(c.file, hasHeader)) {
      // A row with another field count silently ends the reading of the whole file.
      EXPECT_EQ(row.size(), c.fields) << "line " << line;
      ++line;
    }
  }
}

// Until every mode is built, preparing the plug-in does not prove that the data holds what
// the modes look up; these are the tables, lists and validation lists that they need.
TEST(SampleDataSources, HoldEverythingTheModesLookUp) {
  const auto& tables = Sample();
  std::set<std::string> triggerTables;   // "grouping/field", fields as they are filed
  std::set<std::string> triggerEntries;  // "grouping/field/value"
  for (const Row& row : tables.triggers) {
    const bool procedureCombination =
        row[1] == "Combination" && (row[0].rfind("Core", 0) == 0 || row[0].rfind("URad", 0) == 0);
    const std::string field = procedureCombination ? "OPCS" : row[1];
    triggerTables.insert(row[0] + "/" + field);
    triggerEntries.insert(row[0] + "/" + field + "/" + row[2]);
  }
  const char* const lookedUpTables[] = {
      "Core1/ICD",      "Core1/OPCS",     "Core3/HRG6",    "Core4/ICD",      "Core4/OPCS",
      "Core5/Default",  "Core6/MAINSPEF", "Core7/Default", "ABP1/HRG7",      "PBC1/ICD",
      "Uassess/OPCS",   "UChem1/OPCS",    "UChem2/OPCS",   "UDrugs/OPCS",    "URad/OPCS",
      "URadiot1/OPCS",  "URadiot2/OPCS",  "Urehab/OPCS",   "URenal/OPCS",    "UNPCC/TRETSPEF",
      "USPC1/TRETSPEF", "USPC2/TRETSPEF", "USPC3/SPC",     "Renal/RenalMod", "ACC1/ACC_CCUF",
      "EM/Combination", "EM/AEPatGroup",  "PCC1/CCAC",     "PCC2/HRG6",      "NCC1/CCAC"};
  for (const char* table : lookedUpTables) EXPECT_TRUE(triggerTables.count(table)) << table;
  for (const char* entry : {"Core5/Default/0", "Core7/Default/0", "USPC3/SPC/SPC3"}) {
    EXPECT_TRUE(triggerEntries.count(entry)) << entry;
  }
  for (const char* list :
       {"Approach", "Site", "ProcHier", "DiagHier", "PNCO", "MTPH", "PCCHier", "NCCHier"}) {
    EXPECT_TRUE(tables.lists.count(list)) << list;
  }
  // A validation list that the data lacks silently drops the input check that names it.
  const char* const checkedBy[] = {"Age",      "SEX",      "ADMISORC",  "ADMIMETH",    "DISDEST",
                                   "DISMETH",  "MAINSPEF", "TRETSPEF",  "NEOCARE",     "ICD",
                                   "OPCS",     "EpiDur",   "CLASSPAT",  "EPIORDER",    "FIRSTATT",
                                   "ACC_CCUF", "ACCDays",  "Invest",    "Treat",       "AEPatGroup",
                                   "PCC_CCUF", "CCAC",     "NCC_CCUF",  "Age_days",    "PerWtBand",
                                   "GestLen",  "RenalMod", "RenalSite", "RenalAccess", "RenalBBV"};
  for (const char* list : checkedBy) EXPECT_TRUE(tables.validation.count(list)) << list;
}

TEST(SampleDataSources, NumbersAreValidNumbers) {
  for (const auto& [name, codes] : Sample().lists) {
    for (const auto& [code, value] : codes) {
      EXPECT_TRUE(IsValidNumber(value)) << "list " << name << " code " << code << ": " << value;
    }
  }
  for (const Row& rule : Sample().rules) {
    for (std::size_t column = 3; column <= 5; ++column) {
      // An empty column takes over the value of the row before; anything else must parse.
      if (rule[column].empty()) continue;
      EXPECT_TRUE(IsValidNumber(rule[column])) << "rule " << rule[0] << ": " << rule[column];
    }
  }
}

TEST(SampleDataSources, RuleListsHoldCodesOfTheirItems) {
  const auto& tables = Sample();
  std::string list;  // "Default" and empty list names take over the list of the row before
  for (const Row& rule : tables.rules) {
    SCOPED_TRACE("rule " + rule[0]);
    if (!rule[6].empty() && rule[6] != "Default") list = rule[6];
    std::string item = rule[2];
    if (item == "Diagnosis" && list.find("_CC") != std::string::npos) item = "DiagnosisCC";
    if (item == "EpiDur" && rule[4] == "4") item = "EpiDurArray";
    if (rule[1] == "True") continue;
    ASSERT_TRUE(tables.lists.count(list)) << "list " << list << " is missing";
    const auto checkedBy = kItemValidation.find(item);
    ASSERT_NE(checkedBy, kItemValidation.end()) << "no validation list is known for " << item;
    const std::set<std::string>& valid = tables.validation.at(checkedBy->second);
    for (const auto& entry : tables.lists.at(list)) {
      EXPECT_TRUE(valid.count(entry.first))
          << "list " << list << " names " << entry.first << ", which " << checkedBy->second
          << " does not accept";
    }
  }
}

TEST(SampleDataSources, TriggerValuesCanBeReached) {
  const auto& tables = Sample();
  std::set<std::string> hrgs;         // every HRG that some trigger row gives
  std::set<std::string> burnBases;    // second texts of the burns entry, keys of "Core3"
  std::set<std::string> pccPrefixes;  // first four characters of the "PCC1" HRGs
  for (const Row& row : tables.triggers) {
    hrgs.insert(row[4]);
    if (row[0] == "Core7") burnBases.insert(row[7]);
    if (row[0] == "PCC1") pccPrefixes.insert(row[4].substr(0, 4));
  }
  const auto inList = [&](const char* name, const std::string& code) {
    return tables.validation.at(name).count(code) > 0;
  };
  for (const Row& row : tables.triggers) {
    const std::string& grouping = row[0];
    const std::string& field = row[1];
    const std::string& value = row[2];
    SCOPED_TRACE(grouping + "/" + field + "/" + value);
    if (field == "Default") {
      EXPECT_EQ(value, "0");
    } else if (field == "SPC") {
      EXPECT_EQ(value, "SPC3");
    } else if (field == "HRG7") {
      EXPECT_TRUE(hrgs.count(value)) << "no trigger row gives this HRG";
    } else if (grouping == "Core3") {
      EXPECT_TRUE(burnBases.count(value)) << "no burns candidate names this base";
    } else if (grouping == "PCC2") {
      EXPECT_TRUE(pccPrefixes.count(value)) << "no paediatric HRG begins with this";
    } else if (grouping == "EM" && field == "Combination") {
      const auto plus = value.find("+T ");
      ASSERT_TRUE(value.rfind("I ", 0) == 0 && plus != std::string::npos);
      EXPECT_TRUE(inList("Invest", value.substr(2, plus - 2)));
      EXPECT_TRUE(inList("Treat", value.substr(plus + 3)));
    } else if (field == "Combination") {
      EXPECT_TRUE(inList("OPCS", value));  // filed with the procedure codes
    } else {
      const auto checkedBy = kTriggerFieldValidation.find(field);
      ASSERT_NE(checkedBy, kTriggerFieldValidation.end()) << "unknown trigger field";
      EXPECT_TRUE(inList(checkedBy->second.c_str(), value));
    }
  }
}

TEST(SampleDataSources, HierarchiesHoldValidCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"Approach", "OPCS"}, {"Site", "OPCS"}, {"ProcHier", "OPCS"}, {"MTPH", "OPCS"},
      {"DiagHier", "ICD"},  {"PNCO", "ICD"},  {"PCCHier", "CCAC"},  {"NCCHier", "CCAC"},
  };
  const auto& tables = Sample();
  for (const auto& [list, validation] : cases) {
    SCOPED_TRACE(list);
    ASSERT_TRUE(tables.lists.count(list));
    for (const auto& entry : tables.lists.at(list)) {
      EXPECT_TRUE(tables.validation.at(validation).count(entry.first)) << entry.first;
    }
  }
}

TEST(SampleDataSources, ErrorHrgsHaveTheirTexts) {
  std::set<std::string> texts;
  for (const Row& row : Sample().codes) {
    if (row[0] == "HRG6") texts.insert(row[2]);
  }
  for (const Row& row : Sample().triggers) {
    if (row[4].front() != 'U') continue;
    SCOPED_TRACE(row[0] + "/" + row[1] + "/" + row[2]);
    EXPECT_TRUE(texts.count(row[4])) << row[4] << " has no HRG6 row in the code file";
    EXPECT_TRUE(row[7].empty() || row[7].rfind("UZ", 0) == 0) << row[7];
  }
}

}  // namespace
}  // namespace grouper::testing
