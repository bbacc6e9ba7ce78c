// The slot region seals every packed table into one block: the lists answer as
// before, in a block on the heap and in one mapped for large pages; a copy of a list, a
// list sealed again and a table changed after the move keep slots of their own, so that
// they outlive the block.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "refdata/SlotRegion.h"

namespace grouper {
namespace {

std::string CodeOf(std::size_t n) { return "C" + std::to_string(n); }

// Lists of 1, 100 and 5000 codes (the last too many for one large page's worth of slots
// to be far off), each code's value its number, and a validation list of the same codes.
struct Lists {
  Lists() {
    for (const std::size_t count : {1, 100, 5000}) {
      CodeList& list = lists["L" + std::to_string(count)];
      ValidationList& accepted = validationLists["V" + std::to_string(count)];
      for (std::size_t n = 0; n < count; ++n) {
        list.emplace(CodeOf(n), static_cast<int32_t>(n));
        accepted.insert(CodeOf(n));
      }
      list.Seal();
      accepted.Seal();
    }
  }

  std::size_t SlotCount() const {
    std::size_t total = 0;
    for (const auto& [name, list] : lists) total += list.PackedSlotCount();
    for (const auto& [name, list] : validationLists) total += list.PackedSlotCount();
    return total;
  }

  TextMap<CodeList> lists;
  TextMap<ValidationList> validationLists;
};

// Every code of the list of `count` codes is found with its value, through the list and
// its packed view, and codes beyond them are not.
void ExpectAnswers(const CodeList& list, std::size_t count) {
  const PackedCodeView view = list.PackedView();
  ASSERT_FALSE(view.empty());
  for (std::size_t n = 0; n < count + 50; ++n) {
    const std::optional<int32_t> expected =
        n < count ? std::optional<int32_t>(static_cast<int32_t>(n)) : std::nullopt;
    ASSERT_EQ(list.Value(CodeOf(n)), expected) << n;
    ASSERT_EQ(view.Find(*PackCode(CodeOf(n))), expected) << n;
  }
}

void ExpectAnswers(const ValidationList& accepted, std::size_t count) {
  for (std::size_t n = 0; n < count + 50; ++n) ASSERT_EQ(accepted.contains(CodeOf(n)), n < count);
}

void ExpectAllAnswers(const Lists& lists) {
  for (const std::size_t count : {1, 100, 5000}) {
    SCOPED_TRACE(count);
    ExpectAnswers(lists.lists.at("L" + std::to_string(count)), count);
    ExpectAnswers(lists.validationLists.at("V" + std::to_string(count)), count);
  }
}

TEST(SlotRegion, ListsAnswerAsBeforeFromTheHeapAndFromLargePages) {
  struct Case {
    const char* name;
    std::size_t hugeFrom;
    bool mapped;  // where the system can map large pages
  };
  const Case cases[] = {{"heap", SlotRegion::kHugePageBytes * 1024, false},
                        {"large pages", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lists lists;
    SlotRegion region;
    region.Seal(lists.lists, lists.validationLists, c.hugeFrom);
    EXPECT_EQ(region.bytes(), lists.SlotCount() * sizeof(PackedCodeSlot));
#if defined(__linux__)
    EXPECT_EQ(region.huge(), c.mapped);
#endif
    ExpectAllAnswers(lists);
    // Sealing again replaces the block: the tables take their slots from the old one.
    region.Seal(lists.lists, lists.validationLists, c.hugeFrom);
    ExpectAllAnswers(lists);
  }
}

TEST(SlotRegion, ACopyAndAListSealedAgainOutliveTheBlock) {
  Lists lists;
  SlotRegion region;
  region.Seal(lists.lists, lists.validationLists, 0);
  const CodeList copy = lists.lists.at("L5000");
  const ValidationList acceptedCopy = lists.validationLists.at("V100");
  CodeList& resealed = lists.lists.at("L100");
  resealed.emplace("EXTRA", 7);
  resealed.Seal();
  // Only the tables still pointing into the block must not be used after this.
  region.Clear();
  EXPECT_EQ(region.bytes(), 0u);
  ExpectAnswers(copy, 5000);
  ExpectAnswers(acceptedCopy, 100);
  EXPECT_EQ(resealed.Value("EXTRA"), 7);
  EXPECT_EQ(resealed.Value(CodeOf(99)), 99);
}

// Whether the slots were moved into the room or the table was made in it, a change takes
// them back.
TEST(SlotRegion, ATableChangedAfterTheMoveTakesItsSlotsBack) {
  for (const bool madeInRoom : {false, true}) {
    SCOPED_TRACE(madeInRoom ? "made in the room" : "moved into the room");
    std::vector<PackedCodeSlot> room(PackedCodeTable::SlotsFor(4));
    PackedCodeTable table = madeInRoom ? PackedCodeTable(4, room) : PackedCodeTable(4);
    for (const auto& [code, value] : {std::pair{"A", 1}, std::pair{"B", 2}}) {
      if (madeInRoom) {
        table.AddToRoom(*PackCode(code), value);
      } else {
        table.Add(*PackCode(code), value);
      }
    }
    if (!madeInRoom) {
      ASSERT_EQ(table.slotCount(), room.size());
      table.MoveSlotsInto(room);
    }
    EXPECT_EQ(table.Find(*PackCode("B")), 2);
    table.Add(*PackCode("C"), 3);
    // The room is no longer read.
    room.assign(room.size(), PackedCodeSlot{0, 0});
    EXPECT_EQ(table.Find(*PackCode("A")), 1);
    EXPECT_EQ(table.Find(*PackCode("B")), 2);
    EXPECT_EQ(table.Find(*PackCode("C")), 3);
    EXPECT_EQ(table.Find(*PackCode("D")), std::nullopt);
    // A moved table's slots go with it.
    PackedCodeTable moved(std::move(table));
    EXPECT_EQ(moved.Find(*PackCode("C")), 3);
    EXPECT_TRUE(table.view().empty());  // NOLINT(bugprone-use-after-move): left empty by design
    EXPECT_EQ(table.Find(*PackCode("C")), std::nullopt);
  }
}

TEST(SlotRegion, ATableForNoCodesStaysEmpty) {
  PackedCodeTable table;
  table.Add(*PackCode("A"), 1);
  EXPECT_EQ(table.slotCount(), 0u);
  EXPECT_EQ(table.Find(*PackCode("A")), std::nullopt);
}

}  // namespace
}  // namespace grouper
