/*
 * Builds JSON grouping requests from a table that lists, for each mode, the fields of a record and
 * where their values come from. The constructor parses the validation lists once; Request then
 * picks a start day and a length of stay and has Record write each episode, which draws its values
 * through Code and Codes. All draws share one random engine, so the same files, mode, seed and
 * sequence of calls give the same requests, and adding or reordering a draw changes those that
 * follow. Request must set the start day before Record runs, because the dates are counted from
 * it.
 */
#include "ModeRequests.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace grouper::synthdata {
namespace {

// Applied to each code drawn, not to each request: about one code in a thousand, and separately
// for each element of a list.
constexpr double kInvalidShare = 0.001;

// One field of a mode's record: its name, the validation list its codes come from ("" for a
// count drawn below `limit`), and whether it is a list of codes.
struct FieldDraw {
  std::string_view field;
  std::string_view list;
  bool many = false;
  std::size_t limit = 0;
};

struct ModeDraw {
  std::string_view mode;
  bool daily;  // one record a day of the stay
  std::vector<FieldDraw> fields;
};

// The order of the modes matters, since the first one is the fallback of DrawOf. PROCODET has an
// empty list but is no count: Record recognises it by name.
const std::vector<ModeDraw>& ModeDraws() {
  static const std::vector<ModeDraw> kDraws = {
      {"NRD",
       false,
       {{"RenalMod", "RenalMod"},
        {"RenalSite", "RenalSite"},
        {"RenalAccess", "RenalAccess"},
        {"HCV", "RenalBBV"},
        {"HBV", "RenalBBV"},
        {"HIV", "RenalBBV"},
        {"Age", "Age"}}},
      {"ACC",
       false,
       {{"ACC_CCUF", "ACC_CCUF"},
        {"ACSD", "", false, 4},
        {"ARSD", "", false, 3},
        {"RSD", "", false, 3},
        {"CCL2D", "", false, 4},
        {"CCL3D", "", false, 4}}},
      {"EM",
       false,
       {{"Age", "Age"},
        {"AEPatGroup", "AEPatGroup"},
        {"Invest", "Invest", true},
        {"Treat", "Treat", true}}},
      {"NAC",
       false,
       {{"Age", "Age"},
        {"SEX", "SEX"},
        {"MAINSPEF", "MAINSPEF"},
        {"TRETSPEF", "TRETSPEF"},
        {"FIRSTATT", "FIRSTATT"},
        {"Procedure", "OPCS", true}}},
      {"PCC",
       true,
       {{"PROCODET", ""},
        {"DISMETH", "DISMETH"},
        {"PCC_CCUF", "PCC_CCUF"},
        {"CCAC", "CCAC", true},
        {"Diagnosis", "ICD", true}}},
      {"NCC",
       true,
       {{"PROCODET", ""},
        {"NCC_CCUF", "NCC_CCUF"},
        {"Age_days", "Age_days"},
        {"DISMETH", "DISMETH"},
        {"GestLen", "GestLen"},
        {"CCAC", "CCAC", true}}},
  };
  return kDraws;
}

// An unknown mode gets the fields of the first entry, NRD, while the request still carries the
// name it was given.
const ModeDraw& DrawOf(const std::string& mode) {
  for (const ModeDraw& draw : ModeDraws()) {
    if (draw.mode == mode) return draw;
  }
  return ModeDraws().front();
}

// The validation lists of a ValidationLists.csv text: list -> its codes, in file order.
std::map<std::string, std::vector<std::string>> ValidationLists(const std::string& text) {
  std::map<std::string, std::vector<std::string>> lists;
  // Keeps a repeated row from entering a code twice, which would make it twice as likely to be
  // drawn.
  std::set<std::pair<std::string, std::string>> seen;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    // Without a final line feed `end` is already the whole length, so the minimum stops the
    // removal from running past the end.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    std::string list(line.substr(0, comma));
    // With no second comma the count wraps to a huge value, which substr cuts at the line's end:
    // "SEX,1" gives "1", as does "SEX,1,x".
    std::string code(line.substr(comma + 1, line.find(',', comma + 1) - comma - 1));
    if (seen.emplace(list, code).second) lists[list].push_back(std::move(code));
  }
  return lists;
}

// Nothing is escaped, so the text must hold no quote or backslash.
std::string Quoted(const std::string& text) { return '"' + text + '"'; }

}  // namespace

const std::vector<std::string>& ModeRequestGenerator::Modes() {
  static const std::vector<std::string> kModes = [] {
    std::vector<std::string> modes;
    for (const ModeDraw& draw : ModeDraws()) modes.emplace_back(draw.mode);
    return modes;
  }();
  return kModes;
}

ModeRequestGenerator::ModeRequestGenerator(const std::map<std::string, std::string>& files,
                                           std::string mode, uint32_t seed)
    : mode_(std::move(mode)), random_(seed) {
  // Without this file the lists stay empty and Code returns only its "X" values.
  const auto found = files.find("ValidationLists.csv");
  if (found != files.end()) lists_ = ValidationLists(found->second);
}

std::string ModeRequestGenerator::Code(const std::string& list) {
  const std::vector<std::string>& codes = lists_[list];
  if (codes.empty() || std::uniform_real_distribution<>(0, 1)(random_) < kInvalidShare) {
    // "X0" to "X99" are shorter than the synthetic diagnosis and procedure codes, such as "X011",
    // so they match none of them.
    return "X" + std::to_string(Next(100));
  }
  return codes[Next(codes.size())];
}

std::string ModeRequestGenerator::Codes(const std::string& list, double mean, std::size_t limit) {
  // This probability gives the excess the mean asked for: a mean of 0.5 gives 2/3, hence 1.5 codes
  // on average before the limit. Codes may repeat.
  std::geometric_distribution<std::size_t> excess(1.0 / (1.0 + mean));
  const std::size_t count = std::min<std::size_t>(1 + excess(random_), limit);
  std::string json = "[";
  for (std::size_t i = 0; i < count; ++i) json += (i > 0 ? "," : "") + Quoted(Code(list));
  return json + "]";
}

// Days from 2023-04-01, as the 8-digit date the modes read (months taken as 28 days, so
// that every date exists).
std::string ModeRequestGenerator::Date(std::size_t dayOffset) const {
  // Offset 0 gives 20230101, 30 gives 20230203 and 336, twelve months of 28 days, gives 20240101.
  const std::size_t month = dayOffset / 28 % 12;
  const std::size_t year = 2023 + dayOffset / (28 * 12);
  const std::size_t day = 1 + dayOffset % 28;
  const auto two = [](std::size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(year) + two(1 + month) + two(day);
}

std::string ModeRequestGenerator::Record(std::size_t day, std::size_t days) {
  const ModeDraw& draw = DrawOf(mode_);
  std::string json = R"({"Id":")" + (draw.daily ? Date(startDay_ + day) : "1") + '"';
  for (const FieldDraw& field : draw.fields) {
    std::string value;
    // Must precede the test for an empty list, which would otherwise turn the provider into a
    // count.
    if (field.field == "PROCODET") {
      value = Quoted("RX1");
    } else if (field.list.empty()) {
      // The limit itself can be drawn: 4 gives 0 to 4.
      value = Quoted(std::to_string(Next(field.limit + 1)));
    } else if (field.many) {
      value = Codes(std::string(field.list), field.field == "Procedure" ? 0.5 : 0.8, 6);
    } else {
      value = Quoted(Code(std::string(field.list)));
    }
    json += ",\"" + std::string(field.field) + "\":" + value;
  }
  if (draw.daily) {
    // Every record of the stay carries the same discharge date, that of its last day.
    json += R"(,"CCDate":")" + Date(startDay_ + day) + R"(","DISDATE":")" +
            Date(startDay_ + days - 1) + '"';
    if (mode_ == "NCC") {
      const std::size_t grams = 600 + Next(3400);  // the weight in kilograms: "1.250"
      // Adding 1000 and dropping the first digit keeps leading zeros: 1050 grams gives "1" and
      // "050", so "1.050".
      json += R"(,"PerWt":")" + std::to_string(grams / 1000) + "." +
              std::to_string(1000 + grams % 1000).substr(1) + '"';
    }
  } else if (mode_ == "ACC") {
    json += R"(,"CC_Start_Date":")" + Date(startDay_) + R"(","CC_Discharge_Date":")" +
            Date(startDay_ + 3 + Next(10)) + '"';
  }
  return json + '}';
}

std::string ModeRequestGenerator::Request() {
  const ModeDraw& draw = DrawOf(mode_);
  startDay_ = Next(300);
  // The excess averages 3, so a daily stay averages about 4 days, cut at 60.
  std::geometric_distribution<std::size_t> stay(1.0 / 4.0);
  const std::size_t days = draw.daily ? std::min<std::size_t>(1 + stay(random_), 60) : 1;
  std::string json = R"({"Group":")" + mode_ + R"(","Spell":{"Id":")" + mode_ +
                     std::to_string(++spells_) + R"(","Episodes":[)";
  for (std::size_t day = 0; day < days; ++day) json += (day > 0 ? "," : "") + Record(day, days);
  return json + "]}}";
}

}  // namespace grouper::synthdata
