// The output of a comparison run: the old release's answer to each record comes from the
// batch run, and on the same worker thread the record is grouped again under the new
// release and both answers are compared. Each changed field becomes one CSV row (all records
// with `all`), and every worker counts the migration into totals of its own.
#ifndef GROUPER_HOST_COMPARE_COMPAREOUTPUT_H_
#define GROUPER_HOST_COMPARE_COMPAREOUTPUT_H_

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compare/AnswerDiff.h"
#include "compare/MigrationCounts.h"
#include "compare/Releases.h"
#include "run/InputFormat.h"

namespace grouper::host {

class CompareOutput : public OutputFormat {
 public:
  // `mode`: the mode of every record, or "" to read each request's own "Group"; `all`:
  // whether unchanged records get rows too. REQUIRES: `releases` outlives this object.
  CompareOutput(const Releases& releases, std::string mode, bool all)
      : releases_(releases), mode_(std::move(mode)), all_(all) {}

  // "Mode,SpellId,Id,Field,Old,New".
  std::string Header() const override;
  void Format(const GroupingCall& call, std::string_view answer, std::string& out,
              RunSummary& summary) const override;
  void Fault(const GroupingCall& call, const std::string& fault, std::string& out,
             RunSummary& summary) const override;

  // The totals of every worker. REQUIRES: the run is over.
  MigrationCounts Totals() const;

 private:
  // What one worker thread keeps: its totals and its buffer for the new release's answers.
  struct Worker {
    std::thread::id thread;
    MigrationCounts counts;
    std::vector<char> buffer;
  };

  Worker& WorkerOfThisThread() const;
  // Counts the matrix cells and the errors of one compared record.
  static void CountMigration(const Answer& older, const Answer& newer, const std::string& mode,
                             const ComparedItems& items, MigrationCounts& counts);
  // Appends the rows of one record: its changes, or (with `all_`) one row saying none.
  void WriteRows(const GroupingCall& call, const Answer& older, const std::string& mode,
                 const std::vector<FieldChange>& changes, std::string& out) const;

  const Releases& releases_;
  const std::string mode_;
  const bool all_;
  mutable std::mutex workersMutex_;                       // guards workers_
  mutable std::vector<std::unique_ptr<Worker>> workers_;  // one per thread that formatted
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_COMPAREOUTPUT_H_
