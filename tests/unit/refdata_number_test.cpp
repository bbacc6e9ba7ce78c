// The strict reading of integers in the data files.
#include <gtest/gtest.h>

#include <optional>

#include "refdata/DataNumber.h"

namespace grouper {
namespace {

// One table of texts is run through ParseDataNumber and each result is compared as an optional, so
// a refusal cannot pass for a zero.
struct NumberCase {
  const char* text;
  // Empty when the text is refused, which a valid start such as the 1 of "1a" does not prevent.
  std::optional<int32_t> expected;
};

TEST(DataNumberTest, AcceptsASignAndDigitsOnly) {
  // The lowest value is written -2147483647 - 1 because 2147483648 does not fit an int. Leading
  // zeros do not count against the range.
  const NumberCase cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"-3", -3},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1\r", std::nullopt},
      {"1a", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"-0", 0},
      {"+2147483648", std::nullopt},
      {"000000000000002147483647", 2147483647},
      {"-1-", std::nullopt},
  };
  for (const NumberCase& test : cases) {
    EXPECT_EQ(ParseDataNumber(test.text), test.expected) << '"' << test.text << '"';
  }
}

}  // namespace
}  // namespace grouper
