#include "refdata/DataNumber.h"

#include <algorithm>
#include <charconv>

namespace grouper {

std::optional<int32_t> ParseDataNumber(std::string_view text) {
  const bool signedText = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::string_view digits = text.substr(signedText ? 1 : 0);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // from_chars takes a minus sign but not a plus sign.
  const std::string_view number = text.front() == '+' ? digits : text;
  int32_t value = 0;
  const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (failure != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace grouper
