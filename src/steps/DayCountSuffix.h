// The day count that an unbundled HRG carries: an HRG counted by days is written as the
// HRG, "*" and the number of days, so that the days are priced apart from the core HRG.
#ifndef GROUPER_STEPS_DAYCOUNTSUFFIX_H_
#define GROUPER_STEPS_DAYCOUNTSUFFIX_H_

#include <string>
#include <string_view>

#include "records/DataRecord.h"

namespace grouper {

// The text of the single item `dayItem` when it is present and neither "" nor "0";
// otherwise "1": an activity that is counted lasts at least one day.
std::string DayCountText(const DataRecord& record, std::string_view dayItem);

// `hrg` followed by "*" and the day count of `dayItem`.
std::string WithDayCount(std::string_view hrg, const DataRecord& record, std::string_view dayItem);

}  // namespace grouper

#endif  // GROUPER_STEPS_DAYCOUNTSUFFIX_H_
