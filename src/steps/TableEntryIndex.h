// Which of a few trigger tables have an entry for a code, told by one lookup: a step that
// tries each code of a record in several tables in turn passes over the tables that have
// nothing for it without hashing the code for each.
#ifndef GROUPER_STEPS_TABLEENTRYINDEX_H_
#define GROUPER_STEPS_TABLEENTRYINDEX_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "refdata/PackedCodeBits.h"
#include "refdata/PackedCodeTable.h"
#include "refdata/ReferenceTypes.h"

namespace grouper {

class TableEntryIndex {
 public:
  // The most tables one index tells apart.
  static constexpr std::size_t kMostTables = PackedCodeBits::kMostSets;

  // Indexes the entries of `tables` as they are now, replacing what was indexed before;
  // with more than kMostTables tables nothing is indexed. REQUIRES: the tables do not
  // change while the index is used.
  void Build(std::span<const TriggerTable* const> tables);

  // Forgets the tables: every table may have an entry for any code.
  void Clear();

  // Bit i set: tables[i] of the last Build may have an entry for `code`; bit i clear: it
  // has none. Every bit is set for a code the index cannot tell about (a long one).
  uint32_t TablesOf(std::string_view code) const {
    if (!built_) return kAllTables;
    const std::optional<uint64_t> word = PackCode(code);
    if (!word) return kAllTables;
    return entries_.Of(*word);
  }

 private:
  static constexpr uint32_t kAllTables = ~uint32_t{0};

  PackedCodeBits entries_;  // packed code -> the bits of the tables with an entry
  bool built_ = false;
};

}  // namespace grouper

#endif  // GROUPER_STEPS_TABLEENTRYINDEX_H_
