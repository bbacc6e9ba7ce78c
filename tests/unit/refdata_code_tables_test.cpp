// Code lists and validation lists answer the same once sealed as by text, with the filter
// and without: codes that pack and codes too long to, the empty code, bytes above 0x7F and
// NUL, and lists changed after they were sealed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "refdata/CodeTables.h"

namespace grouper {
namespace {

const std::string kWithNul("A\0B", 3);

CodeList MixedList() {
  return CodeList{{"A01", 1},    {"A011", 2},    {"", 3},         {"\xC3\xA9", 4},
                  {kWithNul, 5}, {"ABCDEFG", 6}, {"ABCDEFGH", 7}, {"LONGER-CODE", 8}};
}

struct Lookup {
  std::string code;
  std::optional<int32_t> value;
};

const std::vector<Lookup>& MixedLookups() {
  static const std::vector<Lookup> lookups = {
      {"A01", 1},      {"A011", 2},        {"", 3},
      {"\xC3\xA9", 4}, {kWithNul, 5},      {"ABCDEFG", 6},
      {"ABCDEFGH", 7}, {"LONGER-CODE", 8}, {"A0", {}},
      {"A01 ", {}},    {"a01", {}},        {std::string("A\0", 2), {}},
      {"ABCDEF", {}},  {"ABCDEFGHI", {}},  {"LONGER-CODF", {}},
  };
  return lookups;
}

TEST(CodeTables, ASealedListAnswersAsTheUnsealedOne) {
  const CodeList unsealed = MixedList();
  CodeList sealed = MixedList();
  sealed.Seal();
  for (const Lookup& lookup : MixedLookups()) {
    EXPECT_EQ(unsealed.Value(lookup.code), lookup.value) << lookup.code;
    EXPECT_EQ(sealed.Value(lookup.code), lookup.value) << lookup.code;
    EXPECT_EQ(sealed.Value(std::string_view(lookup.code)), lookup.value) << lookup.code;
    // The lookup that passes the filter over answers the same, sealed or not.
    EXPECT_EQ(unsealed.HeldValue(lookup.code), lookup.value) << lookup.code;
    EXPECT_EQ(sealed.HeldValue(lookup.code), lookup.value) << lookup.code;
  }
}

// A short code in a string that once held a long one: the bytes after it are left over.
TEST(CodeTables, AShortenedStringFindsItsOwnCode) {
  CodeList list{{"LON", 1}};
  list.Seal();
  std::string code = "LONGER-CODE-THAN-ANY-SHORT-ONE";
  code.resize(3);
  EXPECT_EQ(list.Value(code), 1);
  code.resize(2);
  EXPECT_EQ(list.Value(code), std::nullopt);
  ValidationList accepted{"LO"};
  accepted.Seal();
  EXPECT_TRUE(accepted.contains(code));
}

TEST(CodeTables, AListOfShortCodesLacksEveryLongOne) {
  CodeList list{{"A01", 1}, {"B02", 2}};
  list.Seal();
  EXPECT_EQ(list.Value("A01"), 1);
  EXPECT_EQ(list.Value("A01A01A01"), std::nullopt);
  EXPECT_EQ(list.Value("C03"), std::nullopt);
}

TEST(CodeTables, ACodeAddedAfterSealingIsFound) {
  CodeList list{{"A01", 1}};
  list.Seal();
  list.insert_or_assign("B02", 2);
  list.insert_or_assign("LONGER-CODE", 3);
  EXPECT_EQ(list.Value("A01"), 1);
  EXPECT_EQ(list.Value("B02"), 2);
  EXPECT_EQ(list.Value("LONGER-CODE"), 3);
  EXPECT_EQ(list.HeldValue(std::string("B02")), 2);
  list.Seal();
  EXPECT_EQ(list.Value("B02"), 2);
  EXPECT_EQ(list.Value("LONGER-CODE"), 3);
}

TEST(CodeTables, AnEmptySealedListHoldsNothing) {
  CodeList list;
  list.Seal();
  EXPECT_EQ(list.Value(""), std::nullopt);
  EXPECT_EQ(list.Value("A01"), std::nullopt);
  ValidationList accepted;
  accepted.Seal();
  EXPECT_FALSE(accepted.contains(""));
}

TEST(CodeTables, ASealedValidationListAcceptsAsTheUnsealedOne) {
  std::vector<std::string> codes;
  for (const auto& [code, value] : MixedList()) codes.push_back(code);
  const ValidationList unsealed(codes.begin(), codes.end());
  ValidationList sealed(codes.begin(), codes.end());
  sealed.Seal();
  for (const Lookup& lookup : MixedLookups()) {
    EXPECT_EQ(unsealed.contains(lookup.code), lookup.value.has_value()) << lookup.code;
    EXPECT_EQ(sealed.contains(lookup.code), lookup.value.has_value()) << lookup.code;
    EXPECT_EQ(sealed.contains(std::string_view(lookup.code)), lookup.value.has_value());
  }
  sealed.insert("NEW");
  EXPECT_TRUE(sealed.contains("NEW"));
}

// Enough codes that the compact table must place many codes away from their first slot.
TEST(CodeTables, EveryCodeOfALargeListIsFound) {
  CodeList list;
  for (int32_t i = 0; i < 5000; ++i) list.insert_or_assign("C" + std::to_string(i), i);
  list.Seal();
  for (int32_t i = 0; i < 5000; ++i) ASSERT_EQ(list.Value("C" + std::to_string(i)), i);
  EXPECT_EQ(list.Value("C5000"), std::nullopt);
  EXPECT_EQ(list.Value("D1"), std::nullopt);
}

}  // namespace
}  // namespace grouper
