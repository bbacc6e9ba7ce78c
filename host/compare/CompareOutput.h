// The output of a comparison run: the old release's answer to each record comes from the
// batch run, and at the end of each batch, on the same worker thread, the batch's records
// are grouped again under the new release. A batch grouped under one release and then the
// other keeps each release's code and data warm in the caches, where alternating them
// record by record does not. The worker leaves both answers in the batch's output, and the
// writer thread, which does little else, reads and compares them in input order, unless it
// falls behind: then the workers compare their batches themselves. Each changed field
// becomes one CSV row (all records with `all`), counted into the migration.
#ifndef GROUPER_HOST_COMPARE_COMPAREOUTPUT_H_
#define GROUPER_HOST_COMPARE_COMPAREOUTPUT_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "answer/Answer.h"
#include "compare/AnswerDiff.h"
#include "compare/MigrationCounts.h"
#include "compare/PendingRecords.h"
#include "compare/Releases.h"
#include "run/InputFormat.h"

namespace grouper::host {

class CompareOutput : public OutputFormat {
 public:
  // `mode`: the mode of every record, or "" for the mode each call names (the input reads
  // it from each request's "Group"); `all`: whether unchanged records get rows too.
  // REQUIRES: `releases` outlives this object.
  CompareOutput(const Releases& releases, std::string mode, bool all)
      : releases_(releases), mode_(std::move(mode)), all_(all) {}

  // "Mode,SpellId,Id,Field,Old,New".
  std::string Header() const override;
  // Each worker keeps its own state (WorkerOfThisThread): the scratch holds nothing.
  std::unique_ptr<FormatScratch> NewScratch() const override {
    return std::make_unique<FormatScratch>();
  }
  std::string_view unit() const override { return "rows"; }
  void Format(const GroupingCall& call, std::string_view answer, FormatScratch& scratch,
              std::string& out, RunSummary& summary) const override;
  void Fault(const GroupingCall& call, const std::string& fault, std::string& out,
             RunSummary& summary) const override;
  void EndBatch(std::string& out, RunSummary& summary) const override;
  // Compares the records the workers left in `out` and puts their rows in its place.
  // Called on the writer thread only.
  void BeforeWrite(std::string& out) const override;

  // The totals of every worker and of the writer. REQUIRES: the run is over.
  MigrationCounts Totals() const;

 private:
  // A record kept back until the end of its batch, for the new release to group: its
  // request text, the input's own, which stays in its batch until the batch is written,
  // else the copy of the one built for it.
  struct Held {
    const char* request() const { return source != nullptr ? source : built.c_str(); }

    const char* source = nullptr;
    std::string built;
  };
  // What a thread that compares keeps: its totals, the rows it writes in place of a
  // batch's output, the records unpacked that wait for their new answers (the first
  // `waitingCount`, of which `answered` have had theirs) and its readings of both answers,
  // whose buffers serve record after record.
  struct Comparer {
    MigrationCounts counts;
    std::string rows;
    PendingEntry entry;
    std::vector<PendingRecord> waiting;
    std::size_t waitingCount = 0;
    std::size_t answered = 0;
    Answer older;           // the old answer's reading, or both's when they are the same text
    Answer newer;           // the new answer's reading when the texts differ
    std::string errorKind;  // room in which the errors' kinds are spelt
  };
  // What one worker thread keeps: the records of its batch held back (the first
  // `heldCount`, the others kept for their buffers), its buffer for the new answers, and
  // what it needs to compare a batch itself.
  struct Worker {
    std::vector<Held> held;
    std::size_t heldCount = 0;
    std::vector<char> buffer;
    PendingRecord pending;  // room in which a record is packed
    Comparer comparer;
  };

  Worker& WorkerOfThisThread() const;
  // Whether the writer has fallen so far behind the workers that a worker had better
  // compare the batch it has grouped itself; counts the batch as one the writer has yet to
  // write.
  bool WriterIsBehind() const;
  // Compares the records packed in `out` and puts their rows in its place.
  void CompareBatch(std::string& out, Comparer& comparer) const;
  // Groups the held records under the new release and leaves their new answers in `out`
  // for the writer, in input order.
  void GroupHeld(Worker& worker, std::string& out) const;
  // The record waiting longest for its new answer, which `entry` brings; null when none
  // waits.
  static PendingRecord* AnsweredBy(const PendingEntry& entry, Comparer& comparer);
  // Appends the row that stands for a record that could not be compared.
  static void WriteFaultRow(const PendingRecord& record, const std::string& fault,
                            std::string& out);
  // Compares one record left by a worker, appending its rows to `out`.
  void ComparePending(const PendingRecord& record, Comparer& comparer, std::string& out) const;
  // Compares the two answers of one record.
  void Compare(const PendingRecord& record, Comparer& comparer, std::string& out) const;
  // Counts the matrix cells and the errors of one compared record.
  static void CountMigration(const Answer& older, const Answer& newer, std::string_view mode,
                             const ComparedItems& items, Comparer& comparer);
  // The same for a record whose two answers are the same text, read once into `both`.
  static void CountUnchanged(const Answer& both, std::string_view mode, const ComparedItems& items,
                             Comparer& comparer);
  // The spell's identifier the rows show: the request's, else the answer's.
  static std::string SpellIdOf(const PendingRecord& record, const Answer& older);
  // Appends one row per change of one record.
  void WriteChangedRows(const PendingRecord& record, const Answer& older,
                        const std::vector<FieldChange>& changes, std::string& out) const;
  // Appends the rows --all gives a record without changes: each episode with its HRG.
  void WriteUnchangedRows(const PendingRecord& record, const Answer& both, std::string& out) const;

  const Releases& releases_;
  const std::string mode_;
  const bool all_;
  mutable std::mutex workersMutex_;                       // guards workers_
  mutable std::vector<std::unique_ptr<Worker>> workers_;  // one per thread that formatted
  mutable Comparer writer_;                               // used on the writer thread only
  // The batches the workers have grouped and the writer has yet to write, and the worker
  // threads.
  mutable std::atomic<std::size_t> unwritten_{0};
  mutable std::atomic<std::size_t> workerCount_{0};
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_COMPAREOUTPUT_H_
