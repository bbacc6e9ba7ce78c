// The table entry index tells for each code which tables have an entry for it, and says
// "any table may" whenever it cannot tell, so a step that trusts it never misses an entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "steps/TableEntryIndex.h"

namespace grouper {
namespace {

TriggerTable TableOf(const std::vector<std::string>& codes) {
  TriggerTable table;
  for (const std::string& code : codes) table[code] = TriggerEntry{};
  return table;
}

TEST(TableEntryIndex, TellsWhichTablesHaveAnEntry) {
  const TriggerTable first = TableOf({"A01", "B02", "LONGCODE1"});
  const TriggerTable second = TableOf({"B02", "C03"});
  const TriggerTable third = TableOf({"C03"});
  const std::vector<const TriggerTable*> tables{&first, &second, nullptr, &third};
  TableEntryIndex index;
  index.Build(tables);
  struct Case {
    const char* code;
    uint32_t bits;
  };
  const Case cases[] = {
      {"A01", 0b0001},    {"B02", 0b0011},    {"C03", 0b1010}, {"D04", 0}, {"", 0},
      {"A0", 0},          {"LONGCODE1", ~0u},  // too long to pack: every table may have it
      {"LONGCODE2", ~0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(index.TablesOf(c.code), c.bits);
  }
}

TEST(TableEntryIndex, CannotTellWithoutTablesOrWithTooMany) {
  TableEntryIndex index;
  EXPECT_EQ(index.TablesOf("A01"), ~0u);  // never built
  const TriggerTable table = TableOf({"A01"});
  const std::vector<const TriggerTable*> many(TableEntryIndex::kMostTables + 1, &table);
  index.Build(many);
  EXPECT_EQ(index.TablesOf("B02"), ~0u);
  const std::vector<const TriggerTable*> one{&table};
  index.Build(one);
  EXPECT_EQ(index.TablesOf("B02"), 0u);
  index.Clear();
  EXPECT_EQ(index.TablesOf("B02"), ~0u);
}

}  // namespace
}  // namespace grouper
