// The static definition of the grouping mode "EM": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_EM_EMFIELDS_H_
#define GROUPER_MODES_EM_EMFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::em_fields {

constexpr std::string_view kInputEpisode[] = {items::kAge, items::kAEPatGroup, items::kInvest,
                                              items::kTreat};
constexpr std::string_view kOutputEpisode[] = {items::kHrg};

constexpr FieldAttribute kOwnAge[] = {{"required", "true"}};
constexpr FieldAttributeOverride kAttributeOverrides[] = {
    {items::kAge, kOwnAge},
};

constexpr ModeDefinition kDefinition = {{"EM", "Emergency Medicine (EM)", 1, true},
                                        {{}, kInputEpisode, {}, kOutputEpisode},
                                        kAttributeOverrides};

}  // namespace grouper::em_fields

#endif  // GROUPER_MODES_EM_EMFIELDS_H_
