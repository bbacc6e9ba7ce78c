// Where each code of one list item stands, so that a membership test over a long list item
// and a short code list can look the list's few codes up in the item, instead of every
// code of the item in the list. Code deletion over a spell's procedures makes such tests
// for each code it meets; the index is built once and again after each rewrite.
#ifndef GROUPER_RULES_LISTSCANINDEX_H_
#define GROUPER_RULES_LISTSCANINDEX_H_

#include <array>
#include <boost/unordered/unordered_flat_map.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/CodeTables.h"
#include "refdata/PackedCodeTable.h"

namespace grouper {

class ListScanIndex {
 public:
  // Indexes the codes of `values` as they are now, replacing what was indexed before.
  // REQUIRES: `values` outlives the index and does not change while the index is used.
  void Build(const ItemList& values);

  // Forgets the indexed list.
  void Clear();

  // True when this is the index of `values` (the very list) with as many codes as it has.
  bool Indexes(const ItemList& values) const {
    return source_ == &values && size_ == values.size();
  }

  // Whether a value at a 1-based position from `from` to `to` is in `list`, when `list`
  // is small enough to be worth looking up code by code; nullopt when it is not, or its
  // codes are not all packed, so that the caller scans the values instead.
  std::optional<bool> AnyInRange(int64_t from, int64_t to, const CodeList& list) const;

 private:
  struct Run {
    uint32_t first = 0;  // into positions_
    uint32_t count = 0;
  };

  // A bit per slot of a small table that packed codes hash into: a code whose bit is clear
  // is not in the index, which most codes of a list are not, and is passed over without a
  // lookup.
  static constexpr std::size_t kFilterBits = 2048;
  using Filter = std::array<uint64_t, kFilterBits / 64>;
  static std::size_t FilterSlot(uint64_t word) {
    return static_cast<std::size_t>(MixPackedCode(word) >> 53);  // 11 bits
  }
  bool MayHold(uint64_t word) const {
    const std::size_t slot = FilterSlot(word);
    return ((filter_[slot / 64] >> (slot % 64)) & 1) != 0;
  }

  const ItemList* source_ = nullptr;                // not owned
  std::size_t size_ = 0;                            // source_->size() when built
  boost::unordered_flat_map<uint64_t, Run> codes_;  // packed code -> its positions
  std::vector<uint32_t> positions_;                 // 1-based, by code, ascending
  Filter filter_{};                                 // the slots of the codes held
  std::vector<Run*> runOf_;                         // while building: each value's code
};

}  // namespace grouper

#endif  // GROUPER_RULES_LISTSCANINDEX_H_
