#include "rules/ListScanIndex.h"

#include <algorithm>

#include "refdata/PackedCodeTable.h"

namespace grouper {

void ListScanIndex::Build(const ItemList& values) {
  Clear();
  source_ = &values;
  size_ = values.size();
  // Room for every value's code up front: the table never grows during the walk, so the
  // runs it holds stay where they are and each value's run is kept for the second walk.
  codes_.reserve(values.size());
  runOf_.assign(values.size(), nullptr);
  // Counted first, so that every code's positions lie together and in order.
  for (std::size_t at = 0; at < values.size(); ++at) {
    if (const std::optional<uint64_t> word = PackStoredCode(values[at])) {
      Run& run = codes_[*word];
      ++run.count;
      runOf_[at] = &run;
      const std::size_t slot = FilterSlot(*word);
      filter_[slot / 64] |= uint64_t{1} << (slot % 64);
    }
  }
  uint32_t next = 0;
  for (auto& [word, run] : codes_) {
    run.first = next;
    next += run.count;
    run.count = 0;
  }
  positions_.resize(next);
  for (std::size_t at = 0; at < values.size(); ++at) {
    Run* run = runOf_[at];
    if (run == nullptr) continue;
    positions_[run->first + run->count++] = static_cast<uint32_t>(at + 1);
  }
}

void ListScanIndex::Clear() {
  source_ = nullptr;
  size_ = 0;
  codes_.clear();
  positions_.clear();
  filter_.fill(0);
}

std::optional<bool> ListScanIndex::AnyInRange(int64_t from, int64_t to,
                                              const CodeList& list) const {
  const std::vector<uint64_t>* codes = list.PackedCodes();
  if (codes == nullptr) return std::nullopt;
  const int64_t first = std::max<int64_t>(from, 1);
  const int64_t last = std::min<int64_t>(to, static_cast<int64_t>(size_));
  if (first > last) return false;
  // Scanning the values is the cheaper way through a list with more codes than values.
  if (static_cast<int64_t>(codes->size()) >= last - first + 1) return std::nullopt;
  // A code of the list whose positions reach into [first, last]. A value that does not
  // pack is in no list whose codes all pack.
  for (const uint64_t word : *codes) {
    if (!MayHold(word)) continue;
    const auto found = codes_.find(word);
    if (found == codes_.end()) continue;
    const uint32_t* begin = positions_.data() + found->second.first;
    const uint32_t* end = begin + found->second.count;
    const uint32_t* reach =
        std::lower_bound(begin, end, static_cast<uint64_t>(first),
                         [](uint32_t at, uint64_t bound) { return at < bound; });
    if (reach != end && static_cast<int64_t>(*reach) <= last) return true;
  }
  return false;
}

}  // namespace grouper
