// The input checks of the neonatal critical care mode, in the order they run. The weight
// is checked through its band, and a bad band is reported against the weight.
#ifndef GROUPER_MODES_NCC_NCCVALIDATIONRULES_H_
#define GROUPER_MODES_NCC_NCCVALIDATIONRULES_H_

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::ncc_rules {

constexpr ValidationRule kInputRules[] = {
    {.field = items::kDismeth, .list = "DISMETH"},
    {.field = items::kAgeDays, .list = "Age_days", .replacement = "0"},
    {.field = items::kCcac, .list = "CCAC", .optional = true},
    {.field = items::kNccCcuf, .list = "NCC_CCUF"},
    {.field = items::kPerWtBand, .list = "PerWtBand", .reportAs = items::kPerWt},
    {.field = items::kGestLen, .list = "GestLen", .replacement = "0"},
};

}  // namespace grouper::ncc_rules

#endif  // GROUPER_MODES_NCC_NCCVALIDATIONRULES_H_
