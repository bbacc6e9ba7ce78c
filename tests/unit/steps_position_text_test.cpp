// A list position's text is its plain decimal digits, from the first position to the
// largest one a size can hold, which must still fit the text's own buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

#include "steps/PositionText.h"

namespace grouper {
namespace {

TEST(PositionText, IsThePositionsDecimalDigits) {
  const struct {
    std::size_t position;
    std::string_view text;
  } cases[] = {
      {0, "0"}, {9, "9"}, {10, "10"}, {86, "86"}, {1000001, "1000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionText(c.position).view(), c.text) << c.position;
  }
  const std::size_t largest = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(PositionText(largest).view(), std::to_string(largest));
}

}  // namespace
}  // namespace grouper
