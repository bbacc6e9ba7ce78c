// For each packed code, which of up to 32 sets (tables, trigger groups) hold it: the codes
// are gathered set by set, then sealed into a packed table of code -> bits, so that one
// lookup answers for every set at once.
#ifndef GROUPER_REFDATA_PACKEDCODEBITS_H_
#define GROUPER_REFDATA_PACKEDCODEBITS_H_

#include <boost/unordered/unordered_flat_map.hpp>
#include <cstddef>
#include <cstdint>

#include "refdata/PackedCodeTable.h"

namespace grouper {

class PackedCodeBits {
 public:
  // The most sets told apart.
  static constexpr std::size_t kMostSets = 32;

  // Notes that set `set` holds `word`. REQUIRES: set < kMostSets; not yet sealed.
  void Add(uint64_t word, std::size_t set) { gathered_[word] |= uint32_t{1} << set; }

  // Packs what was gathered; Of answers from then on, and Add no more.
  void Seal();

  // Bit s set for each set s that holds `word`; 0 for a code no set holds, and before Seal.
  uint32_t Of(uint64_t word) const { return static_cast<uint32_t>(table_.Find(word).value_or(0)); }

 private:
  boost::unordered_flat_map<uint64_t, uint32_t> gathered_;  // until sealed
  PackedCodeTable table_;                                   // once sealed
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_PACKEDCODEBITS_H_
