// The static definition of the grouping mode "NRD": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_NRD_RENALFIELDS_H_
#define GROUPER_MODES_NRD_RENALFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::nrd_fields {

constexpr std::string_view kInputEpisode[] = {
    items::kRenalMod, items::kRenalSite, items::kRenalAccess, items::kHbv,
    items::kHcv,      items::kHiv,       items::kAge};
constexpr std::string_view kOutputEpisode[] = {items::kHrg};

constexpr FieldAttribute kOwnAge[] = {{"required", "true"}};
constexpr FieldAttributeOverride kAttributeOverrides[] = {
    {items::kAge, kOwnAge},
};

constexpr ModeDefinition kDefinition = {{"NRD", "National Renal Dataset (NRD)", 1, true},
                                        {{}, kInputEpisode, {}, kOutputEpisode},
                                        kAttributeOverrides};

}  // namespace grouper::nrd_fields

#endif  // GROUPER_MODES_NRD_RENALFIELDS_H_
