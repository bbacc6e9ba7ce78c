// A packed table answers exactly, whatever its filter lets through: every code added is
// found with its value, with the filter and without, at every size from one slot's worth
// to thousands, full to the half of its slots, after a copy, after its slots move and after
// codes are added then; and no code it lacks is found, among them codes that differ from
// one added in a single byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "refdata/PackedCodeTable.h"

namespace grouper {
namespace {

// The n-th code of a family: short ones ("A1", "A2"...), and seven-byte ones that differ
// only in their last bytes, whose filter bits come from fewer varying bits of the code.
std::string ShortCode(std::size_t n) { return "A" + std::to_string(n); }
std::string LongCode(std::size_t n) {
  std::string code = "Z000000";  // six digits: distinct up to 999999
  for (std::size_t at = code.size(); n > 0 && at > 1; n /= 10) {
    code[--at] = static_cast<char>('0' + n % 10);
  }
  return code;
}

struct Family {
  const char* name;
  std::string (*code)(std::size_t);
};
constexpr Family kFamilies[] = {{"short codes", ShortCode}, {"seven-byte codes", LongCode}};

PackedCodeTable TableOf(const Family& family, std::size_t count) {
  PackedCodeTable table(count);
  for (std::size_t n = 0; n < count; ++n) {
    table.Add(*PackCode(family.code(n)), static_cast<int32_t>(n));
  }
  return table;
}

// Codes 0 to count - 1 are found with their values; the next `absent` codes are not.
void ExpectExactly(const PackedCodeTable& table, const Family& family, std::size_t count,
                   std::size_t absent) {
  for (std::size_t n = 0; n < count + absent; ++n) {
    const std::optional<int32_t> expected =
        n < count ? std::optional<int32_t>(static_cast<int32_t>(n)) : std::nullopt;
    ASSERT_EQ(table.Find(*PackCode(family.code(n))), expected) << family.code(n);
    ASSERT_EQ(table.view().Find(*PackCode(family.code(n))), expected) << family.code(n);
    // The lookup without the filter answers the same.
    ASSERT_EQ(table.view().FindPresent(*PackCode(family.code(n))), expected) << family.code(n);
  }
}

TEST(PackedCodeTable, AViewWithoutATableFindsNothing) {
  const PackedCodeView empty = PackedCodeTable().view();
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.Find(*PackCode("A1")), std::nullopt);
  EXPECT_EQ(empty.FindPresent(*PackCode("A1")), std::nullopt);
}

TEST(PackedCodeTable, FindsEveryCodeAddedAndNoOther) {
  // Counts around the filter's word of eight slots, and a count that fills a table to
  // exactly half its slots (2048 codes in 4096 slots).
  for (const Family& family : kFamilies) {
    for (const std::size_t count : {1, 2, 3, 4, 5, 8, 9, 16, 17, 100, 2048, 5000}) {
      SCOPED_TRACE(std::string(family.name) + ", " + std::to_string(count) + " codes");
      const PackedCodeTable table = TableOf(family, count);
      ExpectExactly(table, family, count, 20 * count + 100);
    }
  }
}

TEST(PackedCodeTable, ACopyAMovedTableAndMovedSlotsAnswerAlike) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    PackedCodeTable table = TableOf(family, 300);
    const PackedCodeTable copy = table;
    ExpectExactly(copy, family, 300, 3000);

    std::vector<PackedCodeSlot> room(table.slotCount());
    table.MoveSlotsInto(room);
    ExpectExactly(table, family, 300, 3000);

    // Codes added after the move (the table takes its slots back) pass the filter too.
    for (std::size_t n = 300; n < 400; ++n) {
      table.Add(*PackCode(family.code(n)), static_cast<int32_t>(n));
    }
    room.assign(room.size(), PackedCodeSlot{0, 0});
    ExpectExactly(table, family, 400, 3000);

    const PackedCodeTable moved(std::move(table));
    ExpectExactly(moved, family, 400, 3000);
  }
}

}  // namespace
}  // namespace grouper
