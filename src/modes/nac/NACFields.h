// The static definition of the grouping mode "NAC": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_NAC_NACFIELDS_H_
#define GROUPER_MODES_NAC_NACFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::nac_fields {

constexpr std::string_view kInputEpisode[] = {items::kAge,      items::kSex,
                                              items::kMainspef, items::kTretspef,
                                              items::kFirstatt, items::kProcedure};
constexpr std::string_view kOutputEpisode[] = {items::kHrg, items::kGroupingMethodFlag,
                                               items::kDgvp, items::kAltHrg, items::kUnbundledHrg};

constexpr ModeDefinition kDefinition = {{"NAC", "Non-Admitted Consultations (NAC)", 1, true},
                                        {{}, kInputEpisode, {}, kOutputEpisode},
                                        {}};

}  // namespace grouper::nac_fields

#endif  // GROUPER_MODES_NAC_NACFIELDS_H_
