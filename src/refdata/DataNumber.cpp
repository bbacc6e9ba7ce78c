#include "refdata/DataNumber.h"

#include <cstdint>

namespace grouper {
namespace {

// The largest magnitude a signed 32-bit integer takes: that of its lowest value.
constexpr int64_t kLargestMagnitude = int64_t{INT32_MAX} + 1;

}  // namespace

// One pass over the text: the numbers of the data files are read by the hundred thousand
// at every load.
std::optional<int32_t> ParseDataNumber(std::string_view text) {
  const bool signedText = !text.empty() && (text.front() == '+' || text.front() == '-');
  const bool negative = signedText && text.front() == '-';
  const std::string_view digits = text.substr(signedText ? 1 : 0);
  if (digits.empty()) return std::nullopt;
  int64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Past the range, the text is no number whatever follows.
    if (magnitude > kLargestMagnitude) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace grouper
