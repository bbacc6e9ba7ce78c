// Membership tests through a list item's index answer as the plain scan does: for every
// range, for lists smaller and larger than the range, with repeated, empty and long codes,
// after the list changed and the index was built again, and not at all for a list the
// index was not built over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/ListItemTests.h"
#include "rules/ListScanIndex.h"

namespace grouper {
namespace {

ItemList Procedures() {
  ItemList values;
  for (int i = 0; i < 80; ++i) values.push_back("P" + std::to_string(i % 37));
  values[5] = "";
  values[6] = "|";
  values[40] = "LONGER-CODE";
  return values;
}

CodeList Sealed(CodeList list) {
  list.Seal();
  return list;
}

TEST(ListScanIndex, AnswersAsTheScanForEveryRange) {
  const ItemList values = Procedures();
  ListScanIndex index;
  index.Build(values);
  const std::vector<CodeList> lists = {
      Sealed({{"P3", 1}}),                         // early and repeated at 3, 40, 77
      Sealed({{"P36", 1}}),                        // at 36 and 73
      Sealed({{"", 1}, {"X", 1}}),                 // the empty code, once
      Sealed({{"X1", 1}, {"X2", 1}}),              // none of the values
      Sealed({{"LONGER-CODE", 1}}),                // a long code: scanned instead
      Sealed({{"P1", 1}, {"P2", 1}, {"P10", 1}}),  // several
  };
  CodeList manyCodes;
  for (int i = 0; i < 200; ++i) manyCodes.insert_or_assign("Q" + std::to_string(i), 1);
  manyCodes.insert_or_assign("P20", 1);
  manyCodes.Seal();
  const std::vector<std::pair<int32_t, int32_t>> ranges = {
      {1, 99},  {1, 1},   {4, 4},    {5, 7},   {0, 0},  {-5, 3},       {38, 41},
      {41, 76}, {78, 80}, {80, 200}, {81, 99}, {10, 5}, {1, INT32_MAX}};
  for (const CodeList& list : lists) {
    for (const auto& [from, to] : ranges) {
      const ListScanIndex scans[] = {index};
      EXPECT_EQ(AnyInRange(values, from, to, &list, scans), AnyInRange(values, from, to, &list))
          << list.begin()->first << " " << from << ".." << to;
    }
  }
  for (const auto& [from, to] : ranges) {
    const ListScanIndex scans[] = {index};
    EXPECT_EQ(AnyInRange(values, from, to, &manyCodes, scans),
              AnyInRange(values, from, to, &manyCodes));
  }
}

// Code deletion builds the index again after each rewrite: nothing of the codes indexed
// before may answer for the codes now.
TEST(ListScanIndex, ARebuiltIndexAnswersForTheCodesNow) {
  ItemList values = Procedures();
  ListScanIndex index;
  index.Build(values);
  values[3] = "";       // P3 blanked at its first place
  values[36] = "NEW1";  // P36 rewritten to a code indexed nowhere before
  values[40].clear();   // the long code gone
  index.Build(values);
  const std::vector<CodeList> lists = {Sealed({{"P3", 1}}), Sealed({{"P36", 1}}),
                                       Sealed({{"NEW1", 1}}), Sealed({{"NEW1", 1}, {"P0", 1}}),
                                       Sealed({{"", 1}})};
  for (const CodeList& list : lists) {
    for (int32_t from = 0; from <= 81; from += 3) {
      for (int32_t to = from; to <= 82; to += 7) {
        const ListScanIndex scans[] = {index};
        EXPECT_EQ(AnyInRange(values, from, to, &list, scans), AnyInRange(values, from, to, &list))
            << list.begin()->first << " " << from << ".." << to;
      }
    }
  }
}

TEST(ListScanIndex, AnIndexOfAnotherListIsNotUsed) {
  const ItemList values = Procedures();
  ItemList other = {"P3"};
  ListScanIndex index;
  index.Build(other);
  const CodeList list = Sealed({{"P3", 1}});
  const ListScanIndex scans[] = {index};
  EXPECT_TRUE(AnyInRange(values, 1, 99, &list, scans));
  EXPECT_FALSE(AnyInRange(values, 1, 2, &list, scans));
  EXPECT_TRUE(index.Indexes(other));
  EXPECT_FALSE(index.Indexes(values));
  other.push_back("P4");
  EXPECT_FALSE(index.Indexes(other));
}

TEST(ListScanIndex, AnUnsealedListIsScanned) {
  const ItemList values = Procedures();
  ListScanIndex index;
  index.Build(values);
  const CodeList list{{"P3", 1}};
  EXPECT_EQ(index.AnyInRange(1, 99, list), std::nullopt);
  const ListScanIndex scans[] = {index};
  EXPECT_TRUE(AnyInRange(values, 1, 99, &list, scans));
  EXPECT_FALSE(AnyInRange(values, 5, 40, &list, scans));
}

}  // namespace
}  // namespace grouper
