/*
 * Describes the EM mode, with four episode inputs, one episode output and no spell fields, in
 * static tables for its base class.
 */
#include "modes/EMProcessor.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"EM", "Emergency Medicine (EM)", 1, true};

constexpr std::string_view kInputEpisode[] = {"Age", "AEPatGroup", "Invest", "Treat"};
constexpr std::string_view kOutputEpisode[] = {"HRG"};

constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

}  // namespace

EMProcessor::EMProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
