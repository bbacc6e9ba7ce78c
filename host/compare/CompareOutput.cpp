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
std::string EpisodeId(const std::vector<std::string_view>& ids, const Answer& answer,
                      std::size_t index) {
  if (index < ids.size()) return std::string(ids[index]);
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
  workerCount_.store(workers_.size(), std::memory_order_relaxed);
  owner = this;
  mine = workers_.back().get();
  return *mine;
}

// Leaves the record with its old answer for the writer and keeps its request back for the
// new release: its rows follow once the batch is written.
void CompareOutput::Format(const GroupingCall& call, std::string_view answer,
                           FormatScratch& /*scratch*/, std::string& out,
                           RunSummary& summary) const {
  // The input reads each request's mode when no mode is given for all.
  const std::string_view named = mode_.empty() ? std::string_view(call.mode) : mode_;
  const ModeComparison& comparison = releases_.Mode(named);
  std::string_view mode = comparison.name.empty() ? named : comparison.name;
  if (mode.empty()) mode = kNoMode;
  Worker& worker = WorkerOfThisThread();
  // The run summary only feeds the progress line: the comparison counts for itself.
  summary.CountSpell(mode, Outcome::kGrouped, {});
  if (!comparison.notCompared.empty()) return worker.comparer.counts.CountNotCompared(mode);
  PendingRecord& pending = worker.pending;
  pending.line = call.line;
  pending.comparison = &comparison;
  pending.mode = mode;
  pending.spellId = call.spellId;
  pending.episodeIds.assign(call.episodeIds.begin(), call.episodeIds.end());
  pending.oldAnswer = answer;
  AppendPendingRecord(pending, out);
  if (worker.heldCount == worker.held.size()) worker.held.emplace_back();
  Held& held = worker.held[worker.heldCount];
  held.source = call.source;
  if (call.source == nullptr) held.built = call.built;
  ++worker.heldCount;
}

void CompareOutput::Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                          RunSummary& summary) const {
  Worker& worker = WorkerOfThisThread();
  GroupHeld(worker, out);  // the records before this one keep their place
  summary.CountSpell(mode_, Outcome::kUnreadable, {});
  worker.comparer.counts.CountUnreadable();
  const std::string text = OnLine(call.line, fault);
  std::string row;
  AppendCsvRow({mode_, call.spellId, "", kInputField, text, text}, row);
  AppendReadyRows(row, out);
}

void CompareOutput::EndBatch(std::string& out, RunSummary& /*summary*/) const {
  Worker& worker = WorkerOfThisThread();
  GroupHeld(worker, out);
  if (!WriterIsBehind()) return;
  Comparer& comparer = worker.comparer;
  CompareBatch(out, comparer);
  comparer.rows.clear();
  AppendReadyRows(out, comparer.rows);
  out.swap(comparer.rows);
}

bool CompareOutput::WriterIsBehind() const {
  // A few batches wait because one before them takes long: more than there are workers
  // wait because the writer cannot keep up.
  return unwritten_.fetch_add(1, std::memory_order_relaxed) >
         workerCount_.load(std::memory_order_relaxed);
}

void CompareOutput::GroupHeld(Worker& worker, std::string& out) const {
  for (std::size_t i = 0; i < worker.heldCount; ++i) {
    std::string_view newAnswer;
    std::string fault = "the new release gave no complete answer";
    try {
      newAnswer = releases_.newer().plugin->Process(worker.held[i].request(), worker.buffer);
    } catch (const std::exception& failure) {
      fault = std::string("the record could not be compared: ") + failure.what();
    }
    if (newAnswer.empty()) {
      AppendNoNewAnswer(fault, out);
    } else {
      AppendNewAnswer(newAnswer, out);
    }
  }
  worker.heldCount = 0;
}

void CompareOutput::BeforeWrite(std::string& out) const {
  CompareBatch(out, writer_);
  unwritten_.fetch_sub(1, std::memory_order_relaxed);
}

void CompareOutput::CompareBatch(std::string& out, Comparer& comparer) const {
  comparer.rows.clear();
  comparer.waitingCount = comparer.answered = 0;
  std::string_view packed = out;
  while (TakePendingEntry(packed, comparer.entry)) {
    const PendingEntry& entry = comparer.entry;
    if (entry.kind == PendingEntry::kReadyRows) {
      comparer.rows += entry.text;
    } else if (entry.kind == PendingEntry::kRecord) {
      if (comparer.waitingCount == comparer.waiting.size()) comparer.waiting.emplace_back();
      comparer.waiting[comparer.waitingCount++] = entry.record;
    } else if (PendingRecord* record = AnsweredBy(entry, comparer); record != nullptr) {
      if (entry.kind == PendingEntry::kNewAnswer) {
        ComparePending(*record, comparer, comparer.rows);
      } else {
        comparer.counts.CountUnreadable();
        WriteFaultRow(*record, OnLine(record->line, std::string(entry.text)), comparer.rows);
      }
    }
  }
  out.swap(comparer.rows);
}

PendingRecord* CompareOutput::AnsweredBy(const PendingEntry& entry, Comparer& comparer) {
  if (comparer.answered == comparer.waitingCount) return nullptr;
  PendingRecord& record = comparer.waiting[comparer.answered++];
  record.newAnswer = entry.text;
  if (comparer.answered == comparer.waitingCount) comparer.answered = comparer.waitingCount = 0;
  return &record;
}

void CompareOutput::WriteFaultRow(const PendingRecord& record, const std::string& fault,
                                  std::string& out) {
  AppendCsvRow(
      {std::string(record.mode), std::string(record.spellId), "", kInputField, fault, fault}, out);
}

void CompareOutput::ComparePending(const PendingRecord& record, Comparer& comparer,
                                   std::string& out) const {
  const std::size_t start = out.size();
  try {
    return Compare(record, comparer, out);
  } catch (const std::exception& failure) {
    out.resize(start);  // whatever part of the record's rows was written goes
    comparer.counts.CountUnreadable();
    WriteFaultRow(
        record,
        OnLine(record.line, std::string("the record could not be compared: ") + failure.what()),
        out);
  }
}

void CompareOutput::Compare(const PendingRecord& record, Comparer& comparer,
                            std::string& out) const {
  const ComparedItems& items = record.comparison->items;
  if (record.oldAnswer == record.newAnswer) {
    // Most records come out of a new release as they went in: the same text needs reading
    // once, and only for what the matrix counts (and the rows of --all show).
    Answer& both = comparer.older;
    both.Read(record.newAnswer, all_ ? items.wanted() : items.matrixWanted());
    comparer.counts.CountRecord(record.mode, false);
    CountUnchanged(both, record.mode, items, comparer);
    if (all_) WriteUnchangedRows(record, both, out);
    return;
  }
  Answer& older = comparer.older;
  Answer& newer = comparer.newer;
  older.Read(record.oldAnswer, items.wanted());
  newer.Read(record.newAnswer, items.wanted());
  const std::vector<FieldChange> changes = DiffAnswers(older, newer, items);
  comparer.counts.CountRecord(record.mode, !changes.empty());
  CountMigration(older, newer, record.mode, items, comparer);
  if (!changes.empty()) {
    WriteChangedRows(record, older, changes, out);
  } else if (all_) {
    WriteUnchangedRows(record, older, out);
  }
}

void CompareOutput::CountMigration(const Answer& older, const Answer& newer, std::string_view mode,
                                   const ComparedItems& items, Comparer& comparer) {
  MigrationCounts& counts = comparer.counts;
  if (items.matrixOnSpell()) {
    counts.CountMove(mode, MatrixHrg(older, FieldChange::kSpell),
                     MatrixHrg(newer, FieldChange::kSpell));
  } else {
    const std::size_t episodes = std::max(older.episodeCount(), newer.episodeCount());
    for (std::size_t i = 0; i < episodes; ++i) {
      counts.CountMove(mode, MatrixHrg(older, i), MatrixHrg(newer, i));
    }
  }
  CountErrors(older, MigrationCounts::kOld, counts, comparer.errorKind);
  CountErrors(newer, MigrationCounts::kNew, counts, comparer.errorKind);
}

void CompareOutput::CountUnchanged(const Answer& both, std::string_view mode,
                                   const ComparedItems& items, Comparer& comparer) {
  MigrationCounts& counts = comparer.counts;
  if (items.matrixOnSpell()) {
    const std::string_view hrg = MatrixHrg(both, FieldChange::kSpell);
    counts.CountMove(mode, hrg, hrg);
  } else {
    for (std::size_t i = 0; i < both.episodeCount(); ++i) {
      const std::string_view hrg = MatrixHrg(both, i);
      counts.CountMove(mode, hrg, hrg);
    }
  }
  CountSameErrors(both.spell(), counts, comparer.errorKind);
  for (std::size_t i = 0; i < both.episodeCount(); ++i) {
    CountSameErrors(both.episode(i), counts, comparer.errorKind);
  }
}

std::string CompareOutput::SpellIdOf(const PendingRecord& record, const Answer& older) {
  return !record.spellId.empty() ? std::string(record.spellId) : older.spell().Item("Id");
}

void CompareOutput::WriteChangedRows(const PendingRecord& record, const Answer& older,
                                     const std::vector<FieldChange>& changes,
                                     std::string& out) const {
  const std::string mode(record.mode);
  const std::string spellId = SpellIdOf(record, older);
  for (const FieldChange& change : changes) {
    const std::string id = change.episode == FieldChange::kSpell
                               ? ""
                               : EpisodeId(record.episodeIds, older, change.episode);
    AppendCsvRow({mode, spellId, id, change.field, change.oldValue, change.newValue}, out);
  }
}

void CompareOutput::WriteUnchangedRows(const PendingRecord& record, const Answer& both,
                                       std::string& out) const {
  // An unchanged record shows each episode with its HRG under both releases.
  const std::string mode(record.mode);
  const std::string spellId = SpellIdOf(record, both);
  for (std::size_t i = 0; i < both.episodeCount(); ++i) {
    const std::string hrg = both.episode(i).Item("HRG");
    AppendCsvRow({mode, spellId, EpisodeId(record.episodeIds, both, i), "", hrg, hrg}, out);
  }
}

MigrationCounts CompareOutput::Totals() const {
  std::lock_guard<std::mutex> lock(workersMutex_);
  MigrationCounts totals = writer_.counts;
  for (const std::unique_ptr<Worker>& worker : workers_) totals.Merge(worker->comparer.counts);
  return totals;
}

}  // namespace grouper::host
