// The day counting of an adult critical care period: the length of the period from its
// start and discharge dates, and the marker set when the day counts do not fit it.
#ifndef GROUPER_MODES_ACC_CRITICALCAREDAYS_H_
#define GROUPER_MODES_ACC_CRITICALCAREDAYS_H_

#include <cstdint>
#include <string_view>

#include "records/DataRecord.h"

namespace grouper {

// The number of days from `start` to `discharge`, both counted; -1 when either date is
// absent, cannot be read, names no calendar day, or the discharge comes first.
int64_t PeriodLength(std::string_view start, std::string_view discharge);

// Writes "Calc_CC_Days" (the period length) and sets "Flag" to "F" when the period has no
// usable length, when the level 2 and 3 days or the advanced and basic respiratory days
// exceed it, or when the respiratory days exceed the level 2 and 3 days. Never clears a
// "Flag" the record holds.
void CountCriticalCareDays(DataRecord& record);

}  // namespace grouper

#endif  // GROUPER_MODES_ACC_CRITICALCAREDAYS_H_
