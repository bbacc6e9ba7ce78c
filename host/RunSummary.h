// The totals of a grouping run and the short report of them that ends the run.
#ifndef GROUPER_HOST_RUNSUMMARY_H_
#define GROUPER_HOST_RUNSUMMARY_H_

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Records.h"

namespace grouper::host {

class RunSummary {
 public:
  void Add(const RecordFacts& facts);
  // Adds the totals of another summary.
  void Merge(const RunSummary& other);
  // Back to no records.
  void Clear() { *this = RunSummary(); }

  uint64_t records() const { return records_; }
  uint64_t grouped() const { return grouped_; }
  uint64_t withErrors() const { return withErrors_; }
  uint64_t unreadable() const { return unreadable_; }

  // A few lines: the counts and rate, then the most frequent HRGs and errors.
  std::string Report(double seconds) const;

 private:
  uint64_t records_ = 0;
  uint64_t grouped_ = 0;
  uint64_t withErrors_ = 0;
  uint64_t unreadable_ = 0;
  std::unordered_map<std::string, uint64_t> hrgs_;    // HRG -> records
  std::unordered_map<std::string, uint64_t> errors_;  // error kind -> occurrences
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUNSUMMARY_H_
