#include "steps/TableEntryIndex.h"

namespace grouper {

void TableEntryIndex::Build(std::span<const TriggerTable* const> tables) {
  Clear();
  if (tables.size() > kMostTables) return;
  for (std::size_t at = 0; at < tables.size(); ++at) {
    if (tables[at] == nullptr) continue;
    for (const auto& [code, entry] : *tables[at]) {
      // A code too long to pack is never asked about: TablesOf sets every bit for it.
      if (const std::optional<uint64_t> word = PackCode(code)) entries_.Add(*word, at);
    }
  }
  entries_.Seal();
  built_ = true;
}

void TableEntryIndex::Clear() {
  entries_ = PackedCodeBits();
  built_ = false;
}

}  // namespace grouper
