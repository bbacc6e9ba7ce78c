// How a worker leaves the records of a batch for the writer thread to compare: each record's
// answers under both releases with what its rows show, or rows written already, packed one
// after another into the batch's output text, which the writer unpacks in input order.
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
  std::string_view newAnswer;
};

// Packs a record to compare at the end of `out`.
void AppendPendingRecord(const PendingRecord& record, std::string& out);
// Packs rows that need no comparison (those of a record that could not be grouped).
void AppendReadyRows(std::string_view rows, std::string& out);

// One unpacked entry: rows to write as they stand, or a record to compare.
struct PendingEntry {
  bool ready = false;
  std::string_view rows;  // when `ready`
  PendingRecord record;   // when not
};

// Unpacks the entry at the front of `packed` into `entry` and drops it from `packed`; false
// when `packed` is empty. REQUIRES: `packed` holds only what the appenders above wrote.
bool TakePendingEntry(std::string_view& packed, PendingEntry& entry);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_PENDINGRECORDS_H_
