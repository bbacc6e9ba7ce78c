/*
 * Builds JSON grouping requests by drawing codes from pools that the constructor fills from the
 * plain data files. Request draws one patient, then has Episode write each episode, which in turn
 * appends its diagnoses and procedures to the same string. The pools stay unchanged after
 * construction, so the drawing code can hold pointers into them. All draws come from the one
 * engine random_, so a request depends on the seed, the files and the calls made before it; adding
 * or moving a draw changes everything that follows.
 */
#include "ApcRequests.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace grouper::synthdata {
namespace {

constexpr std::string_view kUnbundledTables[] = {"Uassess",  "UChem1",   "UChem2", "UDrugs", "URad",
                                                 "URadiot1", "URadiot2", "Urehab", "URenal"};
// Repeats act as weights: "21" fills three of the ten places and so is drawn about 30% of the
// time.
constexpr std::string_view kAdmissionMethods[] = {"11", "12", "13", "21", "21",
                                                  "21", "22", "23", "28", "81"};

// The comma-separated fields of each line of `text`.
std::vector<std::vector<std::string_view>> Rows(const std::string& text) {
  std::vector<std::vector<std::string_view>> rows;
  std::string_view rest = text;
  while (!rest.empty()) {
    // Without a closing newline find gives npos, and the two min calls keep the last line within
    // the text: for "a,b" end is 3 and 3 characters are removed, for "a,b\n" end is 3 and 4 are
    // removed.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    std::vector<std::string_view>& fields = rows.emplace_back();
    while (true) {
      const std::size_t comma = line.find(',');
      // With no comma left, substr takes the whole rest. An empty line therefore gives one empty
      // field, and "a," gives "a" and "". Quotes have no special meaning here.
      fields.push_back(line.substr(0, comma));
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
  }
  return rows;
}

// The text of the file `name`, "" when absent. A reference, so that the views of Rows into
// it stay valid for the whole loop over them.
const std::string& FileOf(const std::map<std::string, std::string>& files,
                          const std::string& name) {
  // Static, so that the reference returned for an absent file outlives the call.
  static const std::string kNoText;
  const auto found = files.find(name);
  return found == files.end() ? kNoText : found->second;
}

// Each distinct text once, in first-seen order.
void AddOnce(std::vector<std::string>& codes, std::set<std::string>& seen, std::string_view code) {
  if (seen.insert(std::string(code)).second) codes.emplace_back(code);
}

// Pads to two digits without cutting longer numbers: 7 gives "07", 87 gives "87".
std::string TwoDigits(std::size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The draw of an index below `count` with weights 1, 1/2, 1/3, ...: the k-th index drawn in
// proportion to 1/k.
std::discrete_distribution<std::size_t> HarmonicDraw(std::size_t count) {
  // The weight of index i is asked for at i + 0.5.
  return std::discrete_distribution<std::size_t>(
      count, 0.0, static_cast<double>(count), [](double middle) { return 1.0 / (middle + 0.5); });
}

}  // namespace

// The values that stay the same through a spell, drawn once per request and kept as text ready for
// the JSON.
struct ApcRequestGenerator::Patient {
  std::string age;
  std::string sex;
  std::string classpat;
  std::string admimeth;
};

ApcRequestGenerator::ApcRequestGenerator(const std::map<std::string, std::string>& files,
                                         uint32_t seed, CodeDraw draw)
    : random_(seed) {
  // Needed only while the pools are filled; each pool has its own set under its own key.
  std::map<std::string, std::set<std::string>> seen;
  for (const auto& row : Rows(FileOf(files, "ValidationLists.csv"))) {
    if (row.size() < 2) continue;
    if (row[0] == "ICD") AddOnce(diagnoses_, seen["ICD"], row[1]);
    if (row[0] == "TRETSPEF") AddOnce(specialties_, seen["TRETSPEF"], row[1]);
  }
  for (const auto& row : Rows(FileOf(files, "Lists.csv"))) {
    if (row.size() < 2) continue;
    if (row[0] == "ProcHier") AddOnce(procedures_, seen["ProcHier"], row[1]);
    // Both lists feed one pool, so they share one set as well.
    if (row[0] == "Approach" || row[0] == "Site") AddOnce(qualifiers_, seen["Q"], row[1]);
    if (row[0] == "MTPH") AddOnce(traumaProcedures_, seen["MTPH"], row[1]);
    if (row[0] == "PNCO") AddOnce(pnco_, seen["PNCO"], row[1]);
  }
  for (const auto& row : Rows(FileOf(files, "TriggerAndRulesToHrg.csv"))) {
    if (row.size() < 3) continue;
    const std::string_view grouping = row[0];
    // Core4 also has OPCS rows; they are left out because this pool replaces primary diagnoses.
    if (grouping == "Core4" && row[1] == "ICD") AddOnce(traumaCodes_, seen["Core4"], row[2]);
    if (grouping == "USPC1") AddOnce(palliative_, seen["USPC1"], row[2]);
    if (grouping == "UNPCC") AddOnce(criticalCare_, seen["UNPCC"], row[2]);
    if (row[1] == "OPCS" && std::find(std::begin(kUnbundledTables), std::end(kUnbundledTables),
                                      grouping) != std::end(kUnbundledTables)) {
      AddOnce(unbundled_, seen["U"], row[2]);
    }
  }
  // Here the first column is a code, not a table name to filter by, so the heading row has to be
  // skipped by position.
  bool header = true;
  for (const auto& row : Rows(FileOf(files, "Combination.csv"))) {
    if (!header && !row.empty()) AddOnce(combinations_, seen["C"], row[0]);
    header = false;
  }
  // Every pool holds something, so that a data set without a table still gives requests.
  for (std::vector<std::string>* pool :
       {&diagnoses_, &procedures_, &qualifiers_, &specialties_, &traumaCodes_, &traumaProcedures_,
        &unbundled_, &palliative_, &criticalCare_, &combinations_, &pnco_}) {
    // Next takes a remainder by the pool size, so an empty pool would divide by zero. diagnoses_
    // is first in the list and gets "A000" if empty; the pools after it then borrow its first
    // code.
    if (pool->empty()) pool->push_back(diagnoses_.empty() ? "A000" : diagnoses_.front());
  }
  // This must follow the filling of the pools, as each distribution is made for the final pool
  // size. Three codes would have the weights 1, 1/2 and 1/3, so the first is drawn 6 times in 11.
  if (draw == CodeDraw::kSkewed) {
    std::shuffle(diagnoses_.begin(), diagnoses_.end(), random_);
    std::shuffle(procedures_.begin(), procedures_.end(), random_);
    diagnosisDraw_ = HarmonicDraw(diagnoses_.size());
    procedureDraw_ = HarmonicDraw(procedures_.size());
  }
}

std::size_t ApcRequestGenerator::Count(double meanExcess, std::size_t limit) {
  // A geometric distribution with p = 1 / (1 + m) has the mean m: for 3.5, p is about 0.22 and the
  // count averages 4.5 before the cap. Larger draws all fall on `limit`.
  std::geometric_distribution<std::size_t> excess(1.0 / (1.0 + meanExcess));
  return std::min<std::size_t>(1 + excess(random_), limit);
}

std::size_t ApcRequestGenerator::TypicalEpisodeCount() {
  // In thousandths: 720 spells have one episode, 160 two, 60 three, 25 four, 25 have 5 to 10 and
  // 10 have 11 to 87.
  const std::size_t draw = Next(1000);
  if (draw < 720) return 1;
  if (draw < 880) return 2;
  if (draw < 940) return 3;
  if (draw < 965) return 4;
  if (draw < 990) return 5 + Next(6);
  return 11 + Next(77);
}

std::string ApcRequestGenerator::Request(std::size_t episodes) {
  Patient patient;
  // 15% are aged 0 to 18, the others 19 to 100.
  patient.age = std::to_string(Chance(0.15) ? Next(19) : 19 + Next(82));
  patient.sex = Chance(0.5) ? "1" : "2";
  patient.classpat = Chance(0.8) ? "1" : "2";
  patient.admimeth = std::string(kAdmissionMethods[Next(std::size(kAdmissionMethods))]);
  std::string json =
      R"({"Group":"APC","Spell":{"Id":"S)" + std::to_string(++spells_) + R"(","Episodes":[)";
  for (std::size_t e = 1; e <= episodes; ++e) {
    if (e > 1) json += ',';
    json += Episode(patient, e);
  }
  return json + "]}}";
}

std::string ApcRequestGenerator::Episode(const Patient& patient, std::size_t number) {
  // Count starts at 1, so this gives 0 to 199 days.
  const std::size_t days = Count(3.0, 200) - 1;
  const bool palliative = Chance(0.05);
  std::string specialty = Pick(specialties_);
  if (palliative) specialty = Pick(palliative_);
  // Replaces a palliative specialty too, while `palliative` stays set and can still add SPCDAYS
  // below.
  if (Chance(0.03)) specialty = Pick(criticalCare_);
  std::string json = R"({"Id":")" + TwoDigits(std::min<std::size_t>(number, 87)) +
                     R"(","PROCODET":"RX1","Age":")" + patient.age + R"(","SEX":")" + patient.sex +
                     R"(","CLASSPAT":")" + patient.classpat + R"(","ADMISORC":"19","ADMIMETH":")" +
                     patient.admimeth + R"(","DISDEST":"19","DISMETH":"1","EpiDur":")" +
                     std::to_string(days) + R"(","MAINSPEF":")" + specialty + R"(","TRETSPEF":")" +
                     specialty + '"';
  // The test for days comes first because Next(0) would divide by zero; the result is 1 to `days`.
  if (days > 0 && Chance(0.05)) {
    json += R"(,"CRITICALCAREDAYS":")" + std::to_string(1 + Next(days)) + '"';
  }
  if (days > 0 && Chance(0.03)) {
    json += R"(,"REHABILITATIONDAYS":")" + std::to_string(1 + Next(days)) + '"';
  }
  if (palliative && days > 0) json += R"(,"SPCDAYS":")" + std::to_string(1 + Next(days)) + '"';
  // Both append a field that begins with a comma, so they must come after the first field and
  // before the closing brace.
  AppendDiagnoses(json);
  AppendProcedures(json);
  return json + '}';
}

void ApcRequestGenerator::AppendDiagnoses(std::string& json) {
  const std::size_t count = Count(3.5, 20);
  json += R"(,"Diagnosis":[)";
  for (std::size_t d = 0; d < count; ++d) {
    if (d > 0) json += ',';
    const std::string* code = &Draw(diagnoses_, diagnosisDraw_);
    // Trauma codes replace only the primary diagnosis, PNCO codes only the later ones.
    if (d == 0 && Chance(0.05)) code = &Pick(traumaCodes_);
    if (d > 0 && Chance(0.03)) code = &Pick(pnco_);
    json += '"' + *code + '"';
  }
  json += ']';
}

void ApcRequestGenerator::AppendProcedures(std::string& json) {
  const std::size_t count = Chance(0.4) ? 0 : Count(1.5, 12);
  json += R"(,"Procedure":[)";
  // A procedure is followed by an approach or site code now and then; both count.
  std::vector<const std::string*> codes;
  while (codes.size() < count) {
    const std::string* code = &Draw(procedures_, procedureDraw_);
    // A later replacement wins over an earlier one, so about 5% end as trauma, 7.6% as combination
    // and 8.7% as unbundled codes.
    if (Chance(0.10)) code = &Pick(unbundled_);
    if (Chance(0.08)) code = &Pick(combinations_);
    if (Chance(0.05)) code = &Pick(traumaProcedures_);
    codes.push_back(code);
    // The size is tested again so that the qualifier cannot take the list past `count`.
    if (codes.size() < count && Chance(0.2)) codes.push_back(&Pick(qualifiers_));
  }
  for (std::size_t p = 0; p < codes.size(); ++p) {
    if (p > 0) json += ',';
    json += '"' + *codes[p] + '"';
  }
  json += ']';
}

}  // namespace grouper::synthdata
