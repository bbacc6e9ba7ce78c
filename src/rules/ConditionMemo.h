// The sums of list values that one trigger evaluation has worked out so far, so that the
// rules of one entry that sum the same item's values in the same list (the secondary
// diagnoses' complication values, asked by every candidate with its own threshold) get
// the sum without looking the item's codes up in the list again. A sum holds only while
// the item's list stays as it was: one memo serves one evaluation of one entry, in which
// no rule changes a list.
#ifndef GROUPER_RULES_CONDITIONMEMO_H_
#define GROUPER_RULES_CONDITIONMEMO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/DataRecord.h"
#include "refdata/CodeTables.h"

namespace grouper {

// What a sum is of: the list item (by address), the code list and the range of positions.
struct ListQuestion {
  const ItemList* values;
  const CodeList* list;
  int32_t from;
  int32_t to;
  bool distinct;  // each distinct value counts once

  bool operator==(const ListQuestion&) const = default;
};

class ConditionMemo {
 public:
  ConditionMemo() {}  // NOLINT: not defaulted, so that the room for sums is never zeroed

  // The sum worked out for `question` before, or nullopt.
  std::optional<int64_t> Find(const ListQuestion& question) const {
    for (std::size_t at = 0; at < size_; ++at) {
      if (sums_[at].question == question) return sums_[at].sum;
    }
    return std::nullopt;
  }

  // Keeps `sum` for `question`; when the memo is full, it takes the place of the oldest.
  void Add(const ListQuestion& question, int64_t sum) {
    sums_[next_] = Sum{question, sum};
    next_ = (next_ + 1) % kSums;
    if (size_ < kSums) ++size_;
  }

  // The sum for `question`, from the memo or else from `work()`, which is then kept.
  template <typename Work>
  int64_t Remembered(const ListQuestion& question, Work work) {
    if (const std::optional<int64_t> known = Find(question)) return *known;
    const int64_t sum = work();
    Add(question, sum);
    return sum;
  }

 private:
  struct Sum {
    ListQuestion question;
    int64_t sum;
  };

  static constexpr std::size_t kSums = 8;

  std::array<Sum, kSums> sums_;  // the first size_ hold sums
  std::size_t size_ = 0;
  std::size_t next_ = 0;  // where the next sum goes
};

}  // namespace grouper

#endif  // GROUPER_RULES_CONDITIONMEMO_H_
