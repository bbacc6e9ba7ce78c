#include "rules/ListScanIndex.h"

#include <algorithm>

#include "refdata/PackedCodeTable.h"

namespace grouper {

void ListScanIndex::Build(const ItemList& values) {
  Clear();
  source_ = &values;
  size_ = values.size();
  // Counted first, so that every code's positions lie together and in order.
  std::vector<uint64_t> words(values.size());
  std::vector<bool> packs(values.size(), false);
  for (std::size_t at = 0; at < values.size(); ++at) {
    if (const std::optional<uint64_t> word = PackStoredCode(values[at])) {
      words[at] = *word;
      packs[at] = true;
      ++codes_[*word].count;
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
    if (!packs[at]) continue;
    Run& run = codes_.find(words[at])->second;
    positions_[run.first + run.count++] = static_cast<uint32_t>(at + 1);
  }
}

void ListScanIndex::Clear() {
  source_ = nullptr;
  size_ = 0;
  codes_.clear();
  positions_.clear();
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
