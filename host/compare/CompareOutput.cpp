#include "compare/CompareOutput.h"

#include <algorithm>

#include "csv/CsvWriter.h"
#include "run/RunSummary.h"

namespace grouper::host {
namespace {

constexpr char kInputField[] = "INPUT";
constexpr char kNoMode[] = "(no mode)";  // what a request without a readable "Group" counts under

std::string OnLine(uint64_t line, const std::string& fault) {
  return line > 0 ? "line " + std::to_string(line) + ": " + fault : fault;
}

// The identifier the rows show for the episode at `index`: the request's, else the
// answer's.
std::string EpisodeId(const std::vector<std::string>& ids, const Answer& answer,
                      std::size_t index) {
  if (index < ids.size()) return ids[index];
  return answer.episode(index).Item("Id");
}

void CountErrors(const AnswerPart& part, MigrationCounts::ReleaseSide side, MigrationCounts& counts,
                 std::string& kind) {
  for (const AnswerError& error : part.errors) {
    kind.clear();
    AppendErrorKind(kind, error.field, error.message);
    counts.CountError(side, kind);
  }
}

// Counts the kind of every error of `answer`, spelt in `kind`, under `side`.
void CountErrors(const Answer& answer, MigrationCounts::ReleaseSide side, MigrationCounts& counts,
                 std::string& kind) {
  CountErrors(answer.spell(), side, counts, kind);
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    CountErrors(answer.episode(i), side, counts, kind);
  }
}

// Counts the kind of every error of `part` under both releases.
void CountSameErrors(const AnswerPart& part, MigrationCounts& counts, std::string& kind) {
  for (const AnswerError& error : part.errors) {
    kind.clear();
    AppendErrorKind(kind, error.field, error.message);
    counts.CountSameError(kind);
  }
}

}  // namespace

std::string CompareOutput::Header() const { return "Mode,SpellId,Id,Field,Old,New\n"; }

CompareOutput::Worker& CompareOutput::WorkerOfThisThread() const {
  // Each worker thread finds its own without the lock after its first record. The threads
  // of a run end with it, so a thread never meets two outputs at one address.
  thread_local const CompareOutput* owner = nullptr;
  thread_local Worker* mine = nullptr;
  if (owner == this) return *mine;
  std::lock_guard<std::mutex> lock(workersMutex_);
  workers_.push_back(std::make_unique<Worker>());
  owner = this;
  mine = workers_.back().get();
  return *mine;
}

// Keeps the record back: its rows follow at the end of the batch.
void CompareOutput::Format(const GroupingCall& call, std::string_view answer,
                           FormatScratch& /*scratch*/, std::string& /*out*/,
                           RunSummary& summary) const {
  // The input reads each request's mode when no mode is given for all.
  const std::string_view named = mode_.empty() ? std::string_view(call.mode) : mode_;
  const ModeComparison& comparison = releases_.Mode(named);
  std::string_view mode = comparison.name.empty() ? named : comparison.name;
  if (mode.empty()) mode = kNoMode;
  Worker& worker = WorkerOfThisThread();
  // The run summary only feeds the progress line: the comparison counts for itself.
  summary.CountSpell(mode, Outcome::kGrouped, {});
  if (!comparison.notCompared.empty()) return worker.counts.CountNotCompared(mode);
  if (worker.heldCount == worker.held.size()) worker.held.emplace_back();
  Held& held = worker.held[worker.heldCount];
  held.source = call.source;
  if (call.source == nullptr) held.built = call.built;
  held.oldAnswer.assign(answer);
  held.line = call.line;
  held.mode.assign(mode);
  held.comparison = &comparison;
  held.spellId = call.spellId;
  held.episodeIds = call.episodeIds;
  ++worker.heldCount;
}

void CompareOutput::Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                          RunSummary& summary) const {
  Worker& worker = WorkerOfThisThread();
  CompareHeld(worker, out, summary);  // the records before this one keep their place
  summary.CountSpell(mode_, Outcome::kUnreadable, {});
  worker.counts.CountUnreadable();
  const std::string text = OnLine(call.line, fault);
  AppendCsvRow({mode_, call.spellId, "", kInputField, text, text}, out);
}

void CompareOutput::EndBatch(std::string& out, RunSummary& summary) const {
  CompareHeld(WorkerOfThisThread(), out, summary);
}

void CompareOutput::CompareHeld(Worker& worker, std::string& out, RunSummary& /*summary*/) const {
  for (std::size_t i = 0; i < worker.heldCount; ++i) {
    const Held& held = worker.held[i];
    const std::size_t start = out.size();
    std::string fault;
    try {
      if (Compare(held, worker, out)) continue;
      fault = "the new release gave no complete answer";
    } catch (const std::exception& failure) {
      out.resize(start);  // whatever part of the record's rows was written goes
      fault = std::string("the record could not be compared: ") + failure.what();
    }
    worker.counts.CountUnreadable();
    fault = OnLine(held.line, fault);
    AppendCsvRow({held.mode, held.spellId, "", kInputField, fault, fault}, out);
  }
  worker.heldCount = 0;
}

bool CompareOutput::Compare(const Held& held, Worker& worker, std::string& out) const {
  const std::string_view newAnswer =
      releases_.newer().plugin->Process(held.request(), worker.buffer);
  if (newAnswer.empty()) return false;
  const ComparedItems& items = held.comparison->items;
  if (held.oldAnswer == newAnswer) {
    // Most records come out of a new release as they went in: the same text needs reading
    // once, and only for what the matrix counts (and the rows of --all show).
    Answer& both = worker.older;
    both.Read(newAnswer, all_ ? items.wanted() : items.matrixWanted());
    worker.counts.CountRecord(held.mode, false);
    CountUnchanged(both, held.mode, items, worker);
    if (all_) WriteUnchangedRows(held, both, out);
    return true;
  }
  Answer& older = worker.older;
  Answer& newer = worker.newer;
  older.Read(held.oldAnswer, items.wanted());
  newer.Read(newAnswer, items.wanted());
  const std::vector<FieldChange> changes = DiffAnswers(older, newer, items);
  worker.counts.CountRecord(held.mode, !changes.empty());
  CountMigration(older, newer, held.mode, items, worker);
  if (!changes.empty()) {
    WriteChangedRows(held, older, changes, out);
  } else if (all_) {
    WriteUnchangedRows(held, older, out);
  }
  return true;
}

void CompareOutput::CountMigration(const Answer& older, const Answer& newer,
                                   const std::string& mode, const ComparedItems& items,
                                   Worker& worker) {
  MigrationCounts& counts = worker.counts;
  if (items.matrixOnSpell()) {
    counts.CountMove(mode, MatrixHrg(older, FieldChange::kSpell),
                     MatrixHrg(newer, FieldChange::kSpell));
  } else {
    const std::size_t episodes = std::max(older.episodeCount(), newer.episodeCount());
    for (std::size_t i = 0; i < episodes; ++i) {
      counts.CountMove(mode, MatrixHrg(older, i), MatrixHrg(newer, i));
    }
  }
  CountErrors(older, MigrationCounts::kOld, counts, worker.errorKind);
  CountErrors(newer, MigrationCounts::kNew, counts, worker.errorKind);
}

void CompareOutput::CountUnchanged(const Answer& both, const std::string& mode,
                                   const ComparedItems& items, Worker& worker) {
  MigrationCounts& counts = worker.counts;
  if (items.matrixOnSpell()) {
    const std::string_view hrg = MatrixHrg(both, FieldChange::kSpell);
    counts.CountMove(mode, hrg, hrg);
  } else {
    for (std::size_t i = 0; i < both.episodeCount(); ++i) {
      const std::string_view hrg = MatrixHrg(both, i);
      counts.CountMove(mode, hrg, hrg);
    }
  }
  CountSameErrors(both.spell(), counts, worker.errorKind);
  for (std::size_t i = 0; i < both.episodeCount(); ++i) {
    CountSameErrors(both.episode(i), counts, worker.errorKind);
  }
}

std::string CompareOutput::SpellIdOf(const Held& held, const Answer& older) {
  return !held.spellId.empty() ? held.spellId : older.spell().Item("Id");
}

void CompareOutput::WriteChangedRows(const Held& held, const Answer& older,
                                     const std::vector<FieldChange>& changes,
                                     std::string& out) const {
  const std::string spellId = SpellIdOf(held, older);
  for (const FieldChange& change : changes) {
    const std::string id = change.episode == FieldChange::kSpell
                               ? ""
                               : EpisodeId(held.episodeIds, older, change.episode);
    AppendCsvRow({held.mode, spellId, id, change.field, change.oldValue, change.newValue}, out);
  }
}

void CompareOutput::WriteUnchangedRows(const Held& held, const Answer& both,
                                       std::string& out) const {
  // An unchanged record shows each episode with its HRG under both releases.
  const std::string spellId = SpellIdOf(held, both);
  for (std::size_t i = 0; i < both.episodeCount(); ++i) {
    const std::string hrg = both.episode(i).Item("HRG");
    AppendCsvRow({held.mode, spellId, EpisodeId(held.episodeIds, both, i), "", hrg, hrg}, out);
  }
}

MigrationCounts CompareOutput::Totals() const {
  std::lock_guard<std::mutex> lock(workersMutex_);
  MigrationCounts totals;
  for (const std::unique_ptr<Worker>& worker : workers_) totals.Merge(worker->counts);
  return totals;
}

}  // namespace grouper::host
