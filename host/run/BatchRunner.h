// A grouping run: reads records in input order, groups them on several threads over one
// prepared plug-in, and writes every record's output in input order.
#ifndef GROUPER_HOST_RUN_BATCHRUNNER_H_
#define GROUPER_HOST_RUN_BATCHRUNNER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/Plugin.h"
#include "run/InputFormat.h"
#include "run/ProgressMeter.h"
#include "run/RunSummary.h"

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

  // Reads the first `records` input records without grouping them: a resumed run's output
  // has theirs already.
  void SkipFirst(uint64_t records) { skip_ = records; }
  // Stops reading once `stopped` says so; what was read is still grouped and written.
  void StopWhen(bool (*stopped)()) { stopped_ = stopped; }
  // Whether the last run stopped before the end of its input.
  bool stoppedEarly() const { return stoppedEarly_; }
  // How many input records there were to skip and were not there.
  uint64_t skipMissing() const { return skip_ - skipped_; }

 private:
  struct Batch;     // records read together, grouped by one worker and written together
  struct Pipeline;  // the batches between reading and writing

  // The three parts of a run. The reader, on the calling thread, fills batches in input
  // order and stops at the end of the input; each worker groups whole batches; the writer
  // writes them in input order and adds their counts to `summary`.
  void Read(Pipeline& pipeline, std::size_t maxInFlight);
  // Reads the next block of the input into `batch`; false at the end or at a stop.
  bool ReadBlock(Batch& batch);
  // Reads and drops the records to skip.
  void Skip();
  void Work(Pipeline& pipeline) const;
  // Cuts the block of `batch` into its records, on the worker that groups them.
  void CutBlock(Pipeline& pipeline, Batch& batch) const;
  void Write(Pipeline& pipeline, RunSummary& summary, ProgressMeter* progress) const;
  // Lets the workers and the writer finish once what was read is done.
  static void EndInput(Pipeline& pipeline);

  // Appends the output of one record to `out` and counts it into `summary`; called on a
  // worker thread with that thread's buffer.
  void Group(const InputRecord& record, std::vector<char>& buffer, FormatScratch& scratch,
             std::string& out, RunSummary& summary) const;

  const Plugin& plugin_;
  InputFormat& input_;
  const OutputFormat& output_;
  std::ostream& out_;
  uint64_t skip_ = 0;            // input records to read and drop first
  uint64_t skipped_ = 0;         // of them, those there were
  bool (*stopped_)() = nullptr;  // asked between records; null for never
  bool stoppedEarly_ = false;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_BATCHRUNNER_H_
