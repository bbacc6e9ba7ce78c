// An output format that notes whether the plug-in answered any record with the error of
// a mode that did not initialise, and otherwise writes and counts as the one it wraps.
// A run sets it up only when some mode is unavailable, so a whole release pays nothing.
#ifndef GROUPER_HOST_CLI_NOTINITIALISEDWATCH_H_
#define GROUPER_HOST_CLI_NOTINITIALISEDWATCH_H_

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "plugin/ModeReadiness.h"
#include "run/InputFormat.h"

namespace grouper::host {

class NotInitialisedWatch : public OutputFormat {
 public:
  NotInitialisedWatch(std::unique_ptr<OutputFormat> output, const ModeReadiness& readiness);

  std::string Header() const override { return output_->Header(); }
  std::unique_ptr<FormatScratch> NewScratch() const override { return output_->NewScratch(); }
  std::string_view unit() const override { return output_->unit(); }
  void Format(const GroupingCall& call, std::string_view answer, FormatScratch& scratch,
              std::string& out, RunSummary& summary) const override;
  void EndBatch(std::string& out, RunSummary& summary) const override {
    output_->EndBatch(out, summary);
  }
  void Fault(const GroupingCall& call, const std::string& fault, std::string& out,
             RunSummary& summary) const override {
    output_->Fault(call, fault, out, summary);
  }

  // Whether some answer carried a not-initialised error.
  bool seen() const { return seen_.load(std::memory_order_relaxed); }

 private:
  std::unique_ptr<OutputFormat> output_;
  std::vector<std::string> errors_;  // each unavailable mode's error as the answer spells it
  mutable std::atomic<bool> seen_{false};
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_NOTINITIALISEDWATCH_H_
