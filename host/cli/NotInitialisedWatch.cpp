/*
 * Passes every record to the wrapped format and then searches the plug-in's raw answer for the
 * error texts prepared in the constructor. The first match sets a flag that nothing resets, and
 * later answers are no longer searched.
 */
#include "cli/NotInitialisedWatch.h"

namespace grouper::host {
namespace {

// The error entry's start as the plug-in writes it: `"Field":"PLUGIN","Message":"..."`.
std::string ErrorText(const std::string& message) {
  std::string text = R"("Field":"PLUGIN","Message":")";
  for (char c : message) {
    // The search compares bytes, so quotes and backslashes must be escaped here as they are inside
    // a JSON string.
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + '"';
}

}  // namespace

NotInitialisedWatch::NotInitialisedWatch(std::unique_ptr<OutputFormat> output,
                                         const ModeReadiness& readiness)
    : output_(std::move(output)) {
  for (const ModeState& mode : readiness.modes()) {
    if (!mode.initialised && !mode.notInitialised.empty()) {
      errors_.push_back(ErrorText(mode.notInitialised));
    }
  }
}

void NotInitialisedWatch::Format(const GroupingCall& call, std::string_view answer,
                                 FormatScratch& scratch, std::string& out,
                                 RunSummary& summary) const {
  output_->Format(call, answer, scratch, out, summary);
  if (seen()) return;
  for (const std::string& error : errors_) {
    if (answer.find(error) != std::string_view::npos) {
      // Relaxed order is enough, as the flag guards no other data.
      seen_.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

}  // namespace grouper::host
