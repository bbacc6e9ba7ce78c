// The input checks of the renal mode, in the order they run.
#ifndef GROUPER_MODES_NRD_RENALVALIDATIONRULES_H_
#define GROUPER_MODES_NRD_RENALVALIDATIONRULES_H_

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::nrd_rules {

constexpr ValidationRule kInputRules[] = {
    {.field = items::kAge, .list = "Age"},
    {.field = items::kRenalMod, .list = "RenalMod"},
    {.field = items::kRenalSite, .list = "RenalSite"},
    {.field = items::kRenalAccess, .list = "RenalAccess", .optional = true},
    {.field = items::kHcv, .list = "RenalBBV", .optional = true},
    {.field = items::kHbv, .list = "RenalBBV", .optional = true},
    {.field = items::kHiv, .list = "RenalBBV", .optional = true},
};

}  // namespace grouper::nrd_rules

#endif  // GROUPER_MODES_NRD_RENALVALIDATIONRULES_H_
