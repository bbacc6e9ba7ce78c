// Damage a spreadsheet does to an extract, named from the values the plug-in found invalid:
// codes that lost their leading zeros ("4" for "04") when a column was read as numbers,
// and dates rewritten as dd/mm/yyyy. The summary says so once per field, with a count, an
// example and how to mend the extract; nothing is rewritten.
#ifndef GROUPER_HOST_RUN_SPREADSHEETDAMAGE_H_
#define GROUPER_HOST_RUN_SPREADSHEETDAMAGE_H_

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunSummary.h"

namespace grouper::host {

struct SpreadsheetDamage {
  enum class Kind { kLostLeadingZeros, kDayMonthYearDates };
  Kind kind;
  std::string mode;
  std::string field;
  uint64_t count = 0;    // invalid values of the field that show the damage
  std::string example;   // one of them
  std::string restored;  // what it would be undamaged ("04"); "" for dates

  // What it is, with its count, example and how to mend the extract, in one sentence.
  std::string Sentence() const;
  // "lost leading zeros" or "dd/mm/yyyy dates".
  const char* KindName() const;
};

// The codes `mode` accepts for `field`; none when it checks the field against no list.
using AcceptedCodes = std::function<std::set<std::string, std::less<>>(std::string_view mode,
                                                                       std::string_view field)>;

// Whether `value`, an invalid value, is worth keeping for the damage check: digits only, or
// a date with slashes.
bool MaySpeakOfDamage(std::string_view value);

// The damage that the invalid values `summary` kept show, field by field.
std::vector<SpreadsheetDamage> FindSpreadsheetDamage(const RunSummary& summary,
                                                     const AcceptedCodes& accepted);

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_SPREADSHEETDAMAGE_H_
