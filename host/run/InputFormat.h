// How a grouping run reads its input: records one after another from a stream, each
// turned into a grouping request on whichever worker thread takes it.
#ifndef GROUPER_HOST_RUN_INPUTFORMAT_H_
#define GROUPER_HOST_RUN_INPUTFORMAT_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/Records.h"
#include "run/RunSummary.h"

namespace grouper::host {

class InputFormat {
 public:
  virtual ~InputFormat() = default;

  // Reads the next record into `record`, whose buffers may be reused; false at the end of
  // the input. A record that cannot be read comes back with its `fault` set. A format
  // that reads text keeps it in `store`, after what is there already, so that the records
  // of one batch lie side by side. Called from one thread only.
  virtual bool Next(InputRecord& record, std::string& store) = 0;

  // Whether reading the next record would wait for the input to give more bytes (a pipe
  // fed slowly): the run then groups what it has read instead of waiting for a whole
  // batch. Called from the thread that calls Next.
  virtual bool WaitsForInput() const { return false; }

  // Whether the input is read in blocks, which the workers cut into records (NextBlock,
  // RecordsOf) so that the one reading thread only finds where records end.
  virtual bool ReadsBlocks() const { return false; }
  // Reads the block of records after those Next or NextBlock gave; false at the end of
  // the input. Called from the thread that calls Next.
  virtual bool NextBlock(InputBlock& /*block*/) { return false; }
  // Cuts `block` into its records, the first `count` of `records` (which grows as needed),
  // their text in `store` after what it holds: the records Next would have read. Safe to
  // call from several threads at once.
  virtual void RecordsOf(const InputBlock& /*block*/, std::vector<InputRecord>& /*records*/,
                         std::size_t& count, std::string& /*store*/) const {
    count = 0;
  }

  // Turns a record without fault into a grouping request; false with `fault` set when
  // the record is not one. Safe to call from several threads at once.
  virtual bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const = 0;

  // The mode every record is grouped in; "" when each request names its own.
  virtual std::string_view mode() const { return {}; }

  // Why a record that the plug-in answered with an empty object ("{}", its answer to text
  // that is no request) is not a request; false when the format finds nothing wrong.
  virtual bool Diagnose(const InputRecord& /*record*/, std::string& /*fault*/) const {
    return false;
  }
};

// What an output format keeps on one worker thread from one record to the next (its
// reading of an answer), so that its buffers are allocated once per thread.
class FormatScratch {
 public:
  virtual ~FormatScratch() = default;
};

// How a grouping run writes its output. Safe to call from several threads at once.
class OutputFormat {
 public:
  virtual ~OutputFormat() = default;

  // What one worker thread keeps for Format.
  virtual std::unique_ptr<FormatScratch> NewScratch() const = 0;
  // What the summary calls the output's records: "rows", "lines".
  virtual std::string_view unit() const = 0;

  // Text written once before the first record ("" when the format has none).
  virtual std::string Header() const = 0;
  // Appends the output of one answered request to `out` and counts it into `summary`, the
  // summary of the batch that holds the record. `scratch` came from NewScratch on the
  // calling thread.
  virtual void Format(const GroupingCall& call, std::string_view answer, FormatScratch& scratch,
                      std::string& out, RunSummary& summary) const = 0;
  // Appends the output that stands for an input record that could not be read or grouped
  // to `out`, and counts it: what is known of it is in `call`, at least its line.
  virtual void Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                     RunSummary& summary) const = 0;
  // Called on the worker thread once it has formatted every record of a batch, with the
  // batch's output and summary: a format that keeps records back appends their output here.
  // Must not throw.
  virtual void EndBatch(std::string& /*out*/, RunSummary& /*summary*/) const {}
  // Called on the writer thread with each batch's output, in input order, just before it is
  // written: a format whose workers leave part of their work to the writer (work that
  // would otherwise hold up the grouping) turns `out` into what is written. Must not throw.
  virtual void BeforeWrite(std::string& /*out*/) const {}
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_INPUTFORMAT_H_
