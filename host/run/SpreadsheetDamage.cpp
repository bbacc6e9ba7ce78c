/*
 * Sorts a run's invalid values into two kinds of spreadsheet damage and words each finding for the
 * user. FindSpreadsheetDamage first tests a value for the shape of a slashed date; failing that,
 * it pads the value with zeros and looks it up among the codes accepted for its mode and field. A
 * value that matches neither way is passed over. Hits are merged into one entry per kind, mode and
 * field.
 */
#include "run/SpreadsheetDamage.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace grouper::host {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// d/m/yyyy or dd/mm/yyyy, as a spreadsheet writes a date in a British locale.
bool IsDayMonthYear(std::string_view text) {
  const std::size_t first = text.find('/');
  // Without a first slash, npos is carried on, so the one test below covers both slashes. A third
  // slash would fall into `year` and fail its digit test.
  const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view day = text.substr(0, first);
  const std::string_view month = text.substr(first + 1, second - first - 1);
  const std::string_view year = text.substr(second + 1);
  return AllDigits(day) && day.size() <= 2 && AllDigits(month) && month.size() <= 2 &&
         AllDigits(year) && year.size() == 4;
}

// The accepted code that `value` would be with leading zeros restored; "" when none.
std::string Restored(std::string_view value, const std::set<std::string, std::less<>>& codes) {
  if (!AllDigits(value)) return {};
  // Adds one to three zeros, shortest first: "4" is looked up as "04", then "004", then "0004",
  // and the first hit wins.
  for (std::size_t width = value.size() + 1; width <= value.size() + 3; ++width) {
    std::string padded = std::string(width - value.size(), '0') + std::string(value);
    if (codes.contains(padded)) return padded;
  }
  return {};
}

}  // namespace

bool MaySpeakOfDamage(std::string_view value) {
  return (AllDigits(value) && value.size() <= 8) || IsDayMonthYear(value);
}

const char* SpreadsheetDamage::KindName() const {
  return kind == Kind::kLostLeadingZeros ? "lost leading zeros" : "dd/mm/yyyy dates";
}

std::string SpreadsheetDamage::Sentence() const {
  const std::string where = field + " (" + mode + ")";
  if (kind == Kind::kLostLeadingZeros) {
    return where + ": " + std::to_string(count) +
           " invalid values would be valid with their leading zeros (\"" + example + "\" for \"" +
           restored +
           "\"): the extract was likely saved by a spreadsheet that read the column as "
           "numbers; export it again with the column formatted as text";
  }
  return where + ": " + std::to_string(count) + " invalid values look like dd/mm/yyyy dates (\"" +
         example +
         "\"): a spreadsheet rewrote the dates; export them again as text in the form yyyymmdd";
}

std::vector<SpreadsheetDamage> FindSpreadsheetDamage(const RunSummary& summary,
                                                     const AcceptedCodes& accepted) {
  using Key = std::tuple<SpreadsheetDamage::Kind, std::string, std::string>;
  std::map<Key, SpreadsheetDamage> found;
  // Keeps the accepted codes by mode and field, so that `accepted` is called once for a pair
  // however many of its values are invalid.
  std::map<std::pair<std::string, std::string>, std::set<std::string, std::less<>>> codes;
  for (const InvalidValue& invalid : summary.InvalidValues()) {
    SpreadsheetDamage seen{SpreadsheetDamage::Kind::kDayMonthYearDates,
                           invalid.mode,
                           invalid.field,
                           invalid.count,
                           invalid.value,
                           {}};
    if (!IsDayMonthYear(invalid.value)) {
      const auto key = std::make_pair(invalid.mode, invalid.field);
      auto known = codes.find(key);
      if (known == codes.end()) known = codes.emplace(key, accepted(key.first, key.second)).first;
      seen.restored = Restored(invalid.value, known->second);
      if (seen.restored.empty()) continue;
      seen.kind = SpreadsheetDamage::Kind::kLostLeadingZeros;
    }
    // The first value met for a key supplies the example and its restored form; later ones only
    // add to the count, so counts of 3 and 5 make one entry of 8.
    auto [entry, added] = found.try_emplace(Key{seen.kind, seen.mode, seen.field}, seen);
    if (!added) entry->second.count += seen.count;
  }
  std::vector<SpreadsheetDamage> damage;
  // The map's order becomes the result's: lost leading zeros before dates, then by mode and field.
  for (auto& [key, entry] : found) damage.push_back(std::move(entry));
  return damage;
}

}  // namespace grouper::host
