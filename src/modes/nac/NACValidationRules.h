// The input checks of the outpatient mode, in the order they run.
#ifndef GROUPER_MODES_NAC_NACVALIDATIONRULES_H_
#define GROUPER_MODES_NAC_NACVALIDATIONRULES_H_

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::nac_rules {

constexpr ValidationRule kInputRules[] = {
    {.field = items::kAge, .list = "Age"},
    {.field = items::kSex, .list = "SEX"},
    {.field = items::kMainspef, .list = "MAINSPEF"},
    {.field = items::kTretspef, .list = "TRETSPEF"},
    {.field = items::kFirstatt, .list = "FIRSTATT"},
    {.field = items::kProcedure, .list = "OPCS", .optional = true},
};

}  // namespace grouper::nac_rules

#endif  // GROUPER_MODES_NAC_NACVALIDATIONRULES_H_
