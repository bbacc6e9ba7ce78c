// The input checks of the emergency medicine mode, in the order they run.
#ifndef GROUPER_MODES_EM_EMVALIDATIONRULES_H_
#define GROUPER_MODES_EM_EMVALIDATIONRULES_H_

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::em_rules {

constexpr ValidationRule kInputRules[] = {
    {.field = items::kInvest, .list = "Invest", .optional = true},
    {.field = items::kTreat, .list = "Treat", .optional = true},
    {.field = items::kAge, .list = "Age"},
    {.field = items::kAEPatGroup, .list = "AEPatGroup", .optional = true},
};

}  // namespace grouper::em_rules

#endif  // GROUPER_MODES_EM_EMVALIDATIONRULES_H_
