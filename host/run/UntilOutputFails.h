// An input that ends as soon as the run's output has failed: the records read after a
// failed write could never be written, so they are neither read nor grouped.
#ifndef GROUPER_HOST_RUN_UNTILOUTPUTFAILS_H_
#define GROUPER_HOST_RUN_UNTILOUTPUTFAILS_H_

#include <memory>
#include <string>

#include "run/InputFormat.h"
#include "run/OutputFile.h"

namespace grouper::host {

class UntilOutputFails : public InputFormat {
 public:
  // REQUIRES: `output` outlives this object.
  UntilOutputFails(std::unique_ptr<InputFormat> inner, const OutputFile& output)
      : inner_(std::move(inner)), output_(output) {}

  bool Next(InputRecord& record, std::string& store) override {
    return !output_.failed() && inner_->Next(record, store);
  }
  bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const override {
    return inner_->Build(record, call, fault);
  }
  bool Diagnose(const InputRecord& record, std::string& fault) const override {
    return inner_->Diagnose(record, fault);
  }
  bool WaitsForInput() const override { return inner_->WaitsForInput(); }
  bool ReadsBlocks() const override { return inner_->ReadsBlocks(); }
  bool NextBlock(InputBlock& block) override {
    return !output_.failed() && inner_->NextBlock(block);
  }
  void RecordsOf(const InputBlock& block, std::vector<InputRecord>& records, std::size_t& count,
                 std::string& store) const override {
    inner_->RecordsOf(block, records, count, store);
  }
  std::string_view mode() const override { return inner_->mode(); }

 private:
  std::unique_ptr<InputFormat> inner_;
  const OutputFile& output_;  // not owned
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_UNTILOUTPUTFAILS_H_
