/*
 * Supplies only constants to PendingModeProcessor: episode fields come in and an HRG is declared
 * as output, but the inherited Process never writes one to an episode.
 */
#include "modes/PCCProcessor.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"PCC", "Paediatric Critical Care (PCC)", 99, true};

constexpr std::string_view kInputEpisode[] = {"PROCODET", "CCDate", "DISDATE",   "DISMETH",
                                              "PCC_CCUF", "CCAC",   "Procedure", "Diagnosis"};
constexpr std::string_view kOutputEpisode[] = {"HRG"};

constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

}  // namespace

PCCProcessor::PCCProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
