// The codes one request's rules have looked up, each found once in the reference data's
// code memberships and kept here: the next list test of the same code, whichever list it
// names, reads the few lines of this table rather than waiting for the list's memory.
#ifndef GROUPER_RULES_RESOLVEDCODES_H_
#define GROUPER_RULES_RESOLVEDCODES_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "refdata/CodeMemberships.h"

namespace grouper {

class ResolvedCodes {
 public:
  // REQUIRES: `memberships` outlives the table and stays unchanged.
  explicit ResolvedCodes(const CodeMemberships& memberships);
  ResolvedCodes(const ResolvedCodes&) = delete;
  ResolvedCodes& operator=(const ResolvedCodes&) = delete;

  // The value of the code packed as `word` (PackCode) in `list`; nullopt when the list
  // lacks it. REQUIRES: `list` is covered by the memberships (it has packed codes).
  std::optional<int32_t> Value(uint64_t word, const CodeList* list) {
    const CodeMemberships::Span span = Resolve(word);
    const CodeMembership* first = memberships_->memberships().data() + span.first;
    for (const CodeMembership* at = first; at != first + span.count; ++at) {
      if (at->list == list) return at->value;
    }
    return std::nullopt;
  }

  // Asks for the memberships of `word` to be fetched when they are not resolved yet.
  void Prefetch(uint64_t word) const;

 private:
  struct Slot {
    uint64_t word;  // kEmptyPackedSlot where no code is
    CodeMemberships::Span span;
  };

  // The span of `word`, found in the memberships the first time and kept.
  CodeMemberships::Span Resolve(uint64_t word) {
    for (std::size_t at = SlotOf(word);; at = (at + 1) & mask_) {
      if (slots_[at].word == word) return slots_[at].span;
      if (slots_[at].word == kEmptyPackedSlot) return Add(at, word);
    }
  }
  CodeMemberships::Span Add(std::size_t at, uint64_t word);
  std::size_t SlotOf(uint64_t word) const {
    return static_cast<std::size_t>(MixPackedCode(word) >> shift_) & mask_;
  }
  // Doubles the slots, keeping every code resolved.
  void Grow();

  const CodeMemberships* memberships_;  // not owned
  std::vector<Slot> slots_;             // at most half full
  std::size_t used_ = 0;                // slots holding a code
  std::size_t mask_ = 0;                // slots - 1
  unsigned shift_ = 0;                  // 64 - log2(slots)
};

}  // namespace grouper

#endif  // GROUPER_RULES_RESOLVEDCODES_H_
