/*
 * Maps a message code to its text by array position, so the order of the texts must follow the
 * values of MessageCode.
 */
#include "records/MessageTable.h"

namespace grouper {
namespace {

// A text left out would shift the later ones and leave an empty view at the end without a compile
// error. The last two literals join into one entry, number 19.
constexpr std::string_view kMessages[kMessageCount] = {
    "",
    "Backwards compatibility",
    "is blank",
    "is invalid",
    "UZ01 - Invalid Primary Diagnosis",
    "UZ02 - Poorly Coded Primary Diagnosis",
    "is not unique in the spell",
    "Spell exceeds 87 episodes",
    "rises by more than expected in the spell",
    "falls in episodes in the spell",
    "is inconsistent in spell",
    "UZ05 - Invalid procedure for Casemix grouping purposes",
    "UZ06 - Poorly coded procedure for Casemix grouping purposes",
    "UZ14 - Renal (NRD) Error",
    "UZ11 - Neonatal Critical Care Error",
    "UZ21 - CCAC Inappropriate for NCC",
    "UZ13 - ACC grouping error",
    "UZ03 - Diagnosis Conflicts with Age",
    "UZ04 - Diagnosis Conflicts with Anatomical Site",
    "UZ15 - Burns primary diagnosis code of unspecified body region or with no subsequent total "
    "body surface area(TBSA) code",
};

}  // namespace

// A cast can put any int32 into the enum, so both bounds are checked.
std::string_view MessageText(MessageCode code) {
  const auto index = static_cast<int32_t>(code);
  return index >= 0 && index < kMessageCount ? kMessages[index] : std::string_view();
}

}  // namespace grouper
