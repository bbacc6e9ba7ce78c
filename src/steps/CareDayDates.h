// The date check of the critical care day modes: a day record must carry its day
// ("CCDate") and its discharge date ("DISDATE") as valid calendar dates.
#ifndef GROUPER_STEPS_CAREDAYDATES_H_
#define GROUPER_STEPS_CAREDAYDATES_H_

#include "records/DataRecord.h"

namespace grouper {

// Appends an "is blank" error for each of "CCDate" and "DISDATE" that is absent or "", and
// an "is invalid" error for each that is not a valid date; neither item is created. True
// when both are valid dates.
bool CheckCareDayDates(DataRecord& record);

}  // namespace grouper

#endif  // GROUPER_STEPS_CAREDAYDATES_H_
