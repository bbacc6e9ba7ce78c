/*
 * Hands a fixed identity and field lists to PendingModeProcessor, which answers every request with
 * a plug-in error, so the lists describe the mode's fields but drive no grouping.
 */
#include "modes/NACProcessor.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"NAC", "Non-Admitted Consultations (NAC)", 1, true};

constexpr std::string_view kInputEpisode[] = {"Age",      "SEX",      "MAINSPEF",
                                              "TRETSPEF", "FIRSTATT", "Procedure"};
constexpr std::string_view kOutputEpisode[] = {"HRG", "GroupingMethodFlag", "DGVP", "ALT_HRG",
                                               "UnbundledHRG"};

constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

}  // namespace

NACProcessor::NACProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
