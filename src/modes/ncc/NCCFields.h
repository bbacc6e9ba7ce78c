// The static definition of the grouping mode "NCC": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_NCC_NCCFIELDS_H_
#define GROUPER_MODES_NCC_NCCFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::ncc_fields {

constexpr std::string_view kInputEpisode[] = {items::kProcodet, items::kCCDate,  items::kDisdate,
                                              items::kNccCcuf,  items::kAgeDays, items::kDismeth,
                                              items::kGestLen,  items::kPerWt,   items::kCcac};
constexpr std::string_view kOutputEpisode[] = {items::kHrg};

constexpr ModeDefinition kDefinition = {
    {"NCC", "Neonatal Critical Care (NCC)", 99, true}, {{}, kInputEpisode, {}, kOutputEpisode}, {}};

}  // namespace grouper::ncc_fields

#endif  // GROUPER_MODES_NCC_NCCFIELDS_H_
