// The input checks of the adult critical care mode, in the order they run. Four day counts
// that fail their check go on as "0".
#ifndef GROUPER_MODES_ACC_ACCVALIDATIONRULES_H_
#define GROUPER_MODES_ACC_ACCVALIDATIONRULES_H_

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::acc_rules {

constexpr ValidationRule kInputRules[] = {
    {.field = items::kAccCcuf, .list = "ACC_CCUF"},
    {.field = items::kBcsd, .list = "ACCDays", .optional = true},
    {.field = items::kAcsd, .list = "ACCDays", .optional = true},
    {.field = items::kBrsd, .list = "ACCDays", .optional = true, .replacement = "0"},
    {.field = items::kArsd, .list = "ACCDays", .optional = true, .replacement = "0"},
    {.field = items::kRsd, .list = "ACCDays", .optional = true},
    {.field = items::kNsd, .list = "ACCDays", .optional = true},
    {.field = items::kDsd, .list = "ACCDays", .optional = true},
    {.field = items::kLsd, .list = "ACCDays", .optional = true},
    {.field = items::kCcl2d, .list = "ACCDays", .optional = true, .replacement = "0"},
    {.field = items::kCcl3d, .list = "ACCDays", .optional = true, .replacement = "0"},
};

}  // namespace grouper::acc_rules

#endif  // GROUPER_MODES_ACC_ACCVALIDATIONRULES_H_
