// A grouping run: reads records in input order, groups them on several threads over one
// prepared plug-in, and writes every record's output in input order.
#ifndef GROUPER_HOST_BATCHRUNNER_H_
#define GROUPER_HOST_BATCHRUNNER_H_

#include <ostream>
#include <string>
#include <vector>

#include "InputFormat.h"
#include "Plugin.h"
#include "ProgressMeter.h"
#include "RunSummary.h"

namespace grouper::host {

class BatchRunner {
 public:
  // REQUIRES: all four outlive the runner, and the plug-in is prepared.
  BatchRunner(const Plugin& plugin, InputFormat& input, const OutputFormat& output,
              std::ostream& out)
      : plugin_(plugin), input_(input), output_(output), out_(out) {}
  BatchRunner(const BatchRunner&) = delete;
  BatchRunner& operator=(const BatchRunner&) = delete;

  // Groups the whole input on `threads` threads (at least one) and returns the totals.
  // Every input record yields exactly one output record. `progress` may be null.
  RunSummary Run(unsigned threads, ProgressMeter* progress);

 private:
  // Appends the output of one record to `out` and counts it into `summary`; called on a
  // worker thread with that thread's buffer.
  void Group(const InputRecord& record, std::vector<char>& buffer, std::string& out,
             RunSummary& summary) const;

  const Plugin& plugin_;
  InputFormat& input_;
  const OutputFormat& output_;
  std::ostream& out_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_BATCHRUNNER_H_
