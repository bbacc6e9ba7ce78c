#include "steps/TableEntryIndex.h"

#include <boost/unordered/unordered_flat_map.hpp>

namespace grouper {

void TableEntryIndex::Build(std::span<const TriggerTable* const> tables) {
  Clear();
  if (tables.size() > kMostTables) return;
  boost::unordered_flat_map<uint64_t, uint32_t> bits;
  for (std::size_t at = 0; at < tables.size(); ++at) {
    if (tables[at] == nullptr) continue;
    for (const auto& [code, entry] : *tables[at]) {
      // A code too long to pack is never asked about: TablesOf sets every bit for it.
      if (const std::optional<uint64_t> word = PackCode(code)) bits[*word] |= uint32_t{1} << at;
    }
  }
  entries_ = PackedCodeTable(bits.size());
  for (const auto& [word, tablesWithEntry] : bits) {
    entries_.Add(word, static_cast<int32_t>(tablesWithEntry));
  }
  built_ = true;
}

void TableEntryIndex::Clear() {
  entries_ = PackedCodeTable();
  built_ = false;
}

}  // namespace grouper
