/*
 * Defines a mode by data alone: nine episode inputs and one output go with its identity to a base
 * class that leaves every request ungrouped.
 */
#include "modes/NCCProcessor.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"NCC", "Neonatal Critical Care (NCC)", 99, true};

constexpr std::string_view kInputEpisode[] = {
    "PROCODET", "CCDate", "DISDATE", "NCC_CCUF", "Age_days", "DISMETH", "GestLen", "PerWt", "CCAC"};
constexpr std::string_view kOutputEpisode[] = {"HRG"};

constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

}  // namespace

NCCProcessor::NCCProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
