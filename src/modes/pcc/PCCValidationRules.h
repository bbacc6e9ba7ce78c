// The input checks of the paediatric critical care mode, in the order they run.
#ifndef GROUPER_MODES_PCC_PCCVALIDATIONRULES_H_
#define GROUPER_MODES_PCC_PCCVALIDATIONRULES_H_

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::pcc_rules {

constexpr ValidationRule kInputRules[] = {
    {.field = items::kPccCcuf, .list = "PCC_CCUF"},
    {.field = items::kCcac, .list = "CCAC", .optional = true},
    {.field = items::kDismeth, .list = "DISMETH"},
    {.field = items::kDiagnosis, .list = "ICD", .optional = true},
    {.field = items::kProcedure, .list = "OPCS", .optional = true},
};

}  // namespace grouper::pcc_rules

#endif  // GROUPER_MODES_PCC_PCCVALIDATIONRULES_H_
