// An input that asks the plug-in for a grouping trace: every request another input builds
// goes to the plug-in with "Trace": true added to its root.
#ifndef GROUPER_HOST_RUN_TRACINGINPUT_H_
#define GROUPER_HOST_RUN_TRACINGINPUT_H_

#include <memory>
#include <string>
#include <string_view>

#include "run/InputFormat.h"

namespace grouper::host {

// `request` with the member "Trace": true first in its root object; unchanged when it does
// not start with an object, so that the plug-in answers it as it would have.
std::string WithTrace(std::string_view request);

class TracingInput : public InputFormat {
 public:
  explicit TracingInput(std::unique_ptr<InputFormat> inner) : inner_(std::move(inner)) {}

  bool Next(InputRecord& record, std::string& store) override {
    return inner_->Next(record, store);
  }
  bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const override;
  bool WaitsForInput() const override { return inner_->WaitsForInput(); }
  bool ReadsBlocks() const override { return inner_->ReadsBlocks(); }
  bool NextBlock(InputBlock& block) override { return inner_->NextBlock(block); }
  void RecordsOf(const InputBlock& block, std::vector<InputRecord>& records, std::size_t& count,
                 std::string& store) const override {
    inner_->RecordsOf(block, records, count, store);
  }
  std::string_view mode() const override { return inner_->mode(); }
  bool Diagnose(const InputRecord& record, std::string& fault) const override {
    return inner_->Diagnose(record, fault);
  }

 private:
  std::unique_ptr<InputFormat> inner_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_TRACINGINPUT_H_
