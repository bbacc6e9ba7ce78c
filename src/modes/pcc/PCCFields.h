// The static definition of the grouping mode "PCC": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_PCC_PCCFIELDS_H_
#define GROUPER_MODES_PCC_PCCFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::pcc_fields {

constexpr std::string_view kInputEpisode[] = {items::kProcodet,  items::kCCDate,   items::kDisdate,
                                              items::kDismeth,   items::kPccCcuf,  items::kCcac,
                                              items::kProcedure, items::kDiagnosis};
constexpr std::string_view kOutputEpisode[] = {items::kHrg};

constexpr FieldAttribute kOwnDiagnosis[] = {{"uppercase", "true"}};
constexpr FieldAttributeOverride kAttributeOverrides[] = {
    {items::kDiagnosis, kOwnDiagnosis},
};

constexpr ModeDefinition kDefinition = {{"PCC", "Paediatric Critical Care (PCC)", 99, true},
                                        {{}, kInputEpisode, {}, kOutputEpisode},
                                        kAttributeOverrides};

}  // namespace grouper::pcc_fields

#endif  // GROUPER_MODES_PCC_PCCFIELDS_H_
