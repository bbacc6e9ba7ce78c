// How a worker leaves the records of a batch for the writer thread to compare, packed one
// after another into the batch's output text, which the writer unpacks in input order:
// each record with its old answer as it is grouped, the new answers of the records held
// back after them once they are grouped again, and rows written already.
#ifndef GROUPER_HOST_COMPARE_PENDINGRECORDS_H_
#define GROUPER_HOST_COMPARE_PENDINGRECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

struct ModeComparison;

// One record whose answers are yet to be compared. The texts are views into the packed
// output they were unpacked from.
struct PendingRecord {
  uint64_t line = 0;  // where the record starts in the input
  const ModeComparison* comparison = nullptr;
  std::string_view mode;
  std::string_view spellId;  // the request's; "" when it names none
  std::vector<std::string_view> episodeIds;
  std::string_view oldAnswer;
  std::string_view newAnswer;  // not packed with the record: it follows on its own
};

// Packs a record with its old answer at the end of `out`.
void AppendPendingRecord(const PendingRecord& record, std::string& out);
// Packs the new answer to the first record packed before it that has none yet.
void AppendNewAnswer(std::string_view answer, std::string& out);
// Packs, in place of that new answer, why the new release gave none.
void AppendNoNewAnswer(std::string_view fault, std::string& out);
// Packs rows that need no comparison (those of a record that could not be grouped).
void AppendReadyRows(std::string_view rows, std::string& out);

// One unpacked entry.
struct PendingEntry {
  enum Kind { kRecord, kNewAnswer, kNoNewAnswer, kReadyRows };
  Kind kind = kRecord;
  std::string_view text;  // the new answer, the fault or the rows
  PendingRecord record;   // when kRecord
};

// Unpacks the entry at the front of `packed` into `entry` and drops it from `packed`; false
// when `packed` is empty. REQUIRES: `packed` holds only what the appenders above wrote.
bool TakePendingEntry(std::string_view& packed, PendingEntry& entry);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_PENDINGRECORDS_H_
