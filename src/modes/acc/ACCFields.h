// The static definition of the grouping mode "ACC": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_ACC_ACCFIELDS_H_
#define GROUPER_MODES_ACC_ACCFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::acc_fields {

constexpr std::string_view kInputEpisode[] = {items::kAccCcuf,
                                              items::kBcsd,
                                              items::kAcsd,
                                              items::kBrsd,
                                              items::kArsd,
                                              items::kRsd,
                                              items::kNsd,
                                              items::kDsd,
                                              items::kLsd,
                                              items::kCcl2d,
                                              items::kCcl3d,
                                              items::kCcStartDate,
                                              items::kCcDischargeDate};
constexpr std::string_view kOutputEpisode[] = {items::kHrg, items::kCalcCcDays, items::kFlag};

constexpr ModeDefinition kDefinition = {
    {"ACC", "Adult Critical Care (ACC)", 1, true}, {{}, kInputEpisode, {}, kOutputEpisode}, {}};

}  // namespace grouper::acc_fields

#endif  // GROUPER_MODES_ACC_ACCFIELDS_H_
