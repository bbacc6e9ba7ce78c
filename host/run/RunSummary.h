// The totals of a grouping run and the short report of them that ends the run. Each batch
// of records counts into a summary of its own, which the run adds to its total once the
// batch is written.
#ifndef GROUPER_HOST_RUN_RUNSUMMARY_H_
#define GROUPER_HOST_RUN_RUNSUMMARY_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace grouper::host {

class RunSummary {
 public:
  // Counts output records: all of them, those grouped without error, those with at least
  // one error and those that stand for input that could not be read or grouped.
  void AddRecords(uint64_t records, uint64_t grouped, uint64_t withErrors, uint64_t unreadable);
  // Counts one assigned HRG.
  void CountHrg(std::string_view hrg);
  // Counts one error by its field and message ("Age is blank").
  void CountError(std::string_view field, std::string_view message);

  // Adds the totals of another summary.
  void Merge(const RunSummary& other);
  // Back to no records. The names counted so far keep their entries (at zero), so that a
  // summary used for batch after batch stops allocating once it has seen its names.
  void Clear();

  uint64_t records() const { return records_; }
  uint64_t grouped() const { return grouped_; }
  uint64_t withErrors() const { return withErrors_; }
  uint64_t unreadable() const { return unreadable_; }
  // The HRGs and the error kinds counted, with their counts.
  std::map<std::string, uint64_t> HrgCounts() const;
  std::map<std::string, uint64_t> ErrorCounts() const;

  // A few lines: the counts and rate, then the most frequent HRGs and errors.
  std::string Report(double seconds) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>()(text);
    }
  };
  // Text -> count; looked up by a view, so that counting a text seen before allocates nothing.
  using Counts = std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>>;

  // The error kinds counted last, with where their counts are, so that the few kinds a
  // run mostly reports are counted without spelling and hashing them each time. A copy
  // starts without any, since its counts are elsewhere.
  struct RecentKinds {
    struct Entry {
      std::string field;
      std::string message;
      uint64_t* count = nullptr;  // into errors_ of the summary that holds this
    };
    RecentKinds() = default;
    RecentKinds(const RecentKinds&) {}
    RecentKinds& operator=(const RecentKinds&) {
      entries = {};
      next = 0;
      return *this;
    }
    RecentKinds(RecentKinds&&) = default;
    RecentKinds& operator=(RecentKinds&&) = default;
    ~RecentKinds() = default;

    std::array<Entry, 4> entries;
    std::size_t next = 0;  // the entry replaced next
  };

  static uint64_t& Count(Counts& counts, std::string_view text, uint64_t count);

  uint64_t records_ = 0;
  uint64_t grouped_ = 0;
  uint64_t withErrors_ = 0;
  uint64_t unreadable_ = 0;
  Counts hrgs_;            // HRG -> records
  Counts errors_;          // error kind -> occurrences
  std::string errorKind_;  // room in which CountError spells the kind
  RecentKinds recent_;     // of errors_
};

// "Age is blank" for the messages that continue the field name, "RenalMod: UZ14 - Renal
// (NRD) Error" for those that stand alone: the kind of an error, as the summary counts it.
void AppendErrorKind(std::string& text, std::string_view field, std::string_view message);

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_RUNSUMMARY_H_
