/*
 * Sealing packs one entry per distinct code, then empties the gathering map.
 */
#include "refdata/PackedCodeBits.h"

namespace grouper {

void PackedCodeBits::Seal() {
  table_ = PackedCodeTable(gathered_.size());
  for (const auto& [word, bits] : gathered_) table_.Add(word, static_cast<int32_t>(bits));
  gathered_ = {};
}

}  // namespace grouper
