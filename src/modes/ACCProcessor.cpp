/*
 * Describes the ACC mode in static tables and passes them to its base class, PendingModeProcessor;
 * the constructor is all the behaviour defined here.
 */
#include "modes/ACCProcessor.h"

namespace grouper {
namespace {

// At most one episode, and the spell output is hidden.
constexpr ModeIdentity kIdentity = {"ACC", "Adult Critical Care (ACC)", 1, true};

constexpr std::string_view kInputEpisode[] = {"ACC_CCUF",
                                              "BCSD",
                                              "ACSD",
                                              "BRSD",
                                              "ARSD",
                                              "RSD",
                                              "NSD",
                                              "DSD",
                                              "LSD",
                                              "CCL2D",
                                              "CCL3D",
                                              "CC_Start_Date",
                                              "CC_Discharge_Date"};
constexpr std::string_view kOutputEpisode[] = {"HRG", "Calc_CC_Days", "Flag"};

// The order is input spell, input episode, output spell, output episode. Both spell lists are
// empty. The spans only refer to the arrays above, which therefore need static storage.
constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

}  // namespace

ACCProcessor::ACCProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
