#include "modes/RenalProcessor.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"NRD", "National Renal Dataset (NRD)", 1, true};

constexpr std::string_view kInputEpisode[] = {"RenalMod", "RenalSite", "RenalAccess", "HBV", "HCV", "HIV", "Age"};
constexpr std::string_view kOutputEpisode[] = {"HRG"};

constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

}  // namespace

RenalProcessor::RenalProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
