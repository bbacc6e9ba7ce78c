#include "compare/CompareOutput.h"

#include <algorithm>

#include "compare/RequestGroup.h"
#include "csv/CsvWriter.h"
#include "run/RunSummary.h"

namespace grouper::host {
namespace {

constexpr char kInputField[] = "INPUT";

// The identifier the rows show for the episode at `index`: the request's, else the
// answer's.
std::string EpisodeId(const GroupingCall& call, const Answer& answer, std::size_t index) {
  if (index < call.episodeIds.size()) return call.episodeIds[index];
  return answer.episode(index).Item("Id");
}

std::string SpellId(const GroupingCall& call, const Answer& answer) {
  return !call.spellId.empty() ? call.spellId : answer.spell().Item("Id");
}

void CountErrors(const Answer& answer, MigrationCounts::ReleaseSide side, MigrationCounts& counts) {
  for (const std::string& kind : answer.spell().ErrorKinds()) counts.CountError(side, kind);
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    for (const std::string& kind : answer.episode(i).ErrorKinds()) counts.CountError(side, kind);
  }
}

}  // namespace

std::string CompareOutput::Header() const { return "Mode,SpellId,Id,Field,Old,New\n"; }

CompareOutput::Worker& CompareOutput::WorkerOfThisThread() const {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(workersMutex_);
  for (const std::unique_ptr<Worker>& worker : workers_) {
    if (worker->thread == self) return *worker;
  }
  workers_.push_back(std::make_unique<Worker>());
  workers_.back()->thread = self;
  return *workers_.back();
}

void CompareOutput::Format(const GroupingCall& call, std::string_view answer, std::string& out,
                           RunSummary& summary) const {
  const std::string mode = releases_.ModeName(mode_.empty() ? RequestGroup(call.request()) : mode_);
  const ModeComparison& comparison = releases_.Mode(mode);
  Worker& worker = WorkerOfThisThread();
  if (!comparison.notCompared.empty()) {
    summary.AddRecords(1, 0, 0, 0);
    worker.counts.CountNotCompared(mode);
    return;
  }
  const std::string_view newAnswer =
      releases_.newer().plugin->Process(call.request(), worker.buffer);
  if (newAnswer.empty())
    return Fault(call, "the new release gave no complete answer", out, summary);
  const Answer older(answer, comparison.items.wanted());
  const Answer newer(newAnswer, comparison.items.wanted());
  const std::vector<FieldChange> changes = DiffAnswers(older, newer, comparison.items);
  summary.AddRecords(1, 0, 0, 0);
  worker.counts.CountRecord(mode, !changes.empty());
  CountMigration(older, newer, mode, comparison.items, worker.counts);
  WriteRows(call, older, mode, changes, out);
}

void CompareOutput::Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                          RunSummary& summary) const {
  summary.AddRecords(1, 0, 0, 1);
  WorkerOfThisThread().counts.CountUnreadable();
  AppendCsvRow({mode_, call.spellId, "", kInputField, fault, fault}, out);
}

void CompareOutput::CountMigration(const Answer& older, const Answer& newer,
                                   const std::string& mode, const ComparedItems& items,
                                   MigrationCounts& counts) {
  if (items.matrixOnSpell()) {
    counts.CountMove(mode, MatrixHrg(older, FieldChange::kSpell),
                     MatrixHrg(newer, FieldChange::kSpell));
  } else {
    const std::size_t episodes = std::max(older.episodeCount(), newer.episodeCount());
    for (std::size_t i = 0; i < episodes; ++i) {
      counts.CountMove(mode, MatrixHrg(older, i), MatrixHrg(newer, i));
    }
  }
  CountErrors(older, MigrationCounts::kOld, counts);
  CountErrors(newer, MigrationCounts::kNew, counts);
}

void CompareOutput::WriteRows(const GroupingCall& call, const Answer& older,
                              const std::string& mode, const std::vector<FieldChange>& changes,
                              std::string& out) const {
  const std::string spellId = SpellId(call, older);
  for (const FieldChange& change : changes) {
    const std::string id =
        change.episode == FieldChange::kSpell ? "" : EpisodeId(call, older, change.episode);
    AppendCsvRow({mode, spellId, id, change.field, change.oldValue, change.newValue}, out);
  }
  if (!changes.empty() || !all_) return;
  // An unchanged record shows each episode with its HRG under both releases.
  for (std::size_t i = 0; i < older.episodeCount(); ++i) {
    const std::string hrg = older.episode(i).Item("HRG");
    AppendCsvRow({mode, spellId, EpisodeId(call, older, i), "", hrg, hrg}, out);
  }
}

MigrationCounts CompareOutput::Totals() const {
  std::lock_guard<std::mutex> lock(workersMutex_);
  MigrationCounts totals;
  for (const std::unique_ptr<Worker>& worker : workers_) totals.Merge(worker->counts);
  return totals;
}

}  // namespace grouper::host
