/*
 * Turns the packed code lists round into one index from a code to the lists that hold it. Build
 * gathers a record per code and list, sorts them so that a code's records lie side by side, then
 * fills the table, the spans and the memberships in one pass. A lookup follows the same three in
 * that order.
 */
#include "refdata/CodeMemberships.h"

#include <algorithm>

namespace grouper {

void CodeMemberships::Build(const TextMap<CodeList>& lists) {
  struct Held {
    uint64_t word;
    CodeMembership membership;
  };
  std::vector<Held> held;
  for (const auto& [name, list] : lists) {
    const PackedCodeView view = list.PackedView();
    const std::vector<uint64_t>* words = list.PackedCodes();
    if (view.empty() || words == nullptr) continue;
    for (uint64_t word : *words) {
      // The value a lookup in the list finds, which is the first one a repeated code had.
      if (const std::optional<int32_t> value = view.Find(word)) {
        held.push_back(Held{word, CodeMembership{&list, *value}});
      }
    }
  }
  std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
    return a.word != b.word ? a.word < b.word : a.membership.list < b.membership.list;
  });
  // A code repeated within one list is recorded once.
  held.erase(std::unique(held.begin(), held.end(),
                         [](const Held& a, const Held& b) {
                           return a.word == b.word && a.membership.list == b.membership.list;
                         }),
             held.end());
  // The distinct codes are counted first, since the table takes their number when it is made.
  std::size_t codes = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (i == 0 || held[i].word != held[i - 1].word) ++codes;
  }
  index_ = PackedCodeTable(codes);
  spans_.clear();
  spans_.reserve(codes);
  memberships_.clear();
  memberships_.reserve(held.size());
  // Sorted words A, A, B give the spans {0, 2} and {2, 1}, with A at position 0 and B at 1 in the
  // table.
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (i == 0 || held[i].word != held[i - 1].word) {
      index_.Add(held[i].word, static_cast<int32_t>(spans_.size()));
      spans_.push_back(Span{static_cast<uint32_t>(i), 0});
    }
    ++spans_.back().count;
    memberships_.push_back(held[i].membership);
  }
}

void CodeMemberships::Clear() {
  index_ = PackedCodeTable();
  spans_ = {};
  memberships_ = {};
}

// Counts elements held, not the spare capacity of the vectors.
std::size_t CodeMemberships::bytes() const {
  return index_.slotCount() * sizeof(PackedCodeSlot) + index_.words().size() * sizeof(uint64_t) +
         spans_.size() * sizeof(Span) + memberships_.size() * sizeof(CodeMembership);
}

}  // namespace grouper
