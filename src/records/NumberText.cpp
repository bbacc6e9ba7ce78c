/*
 * Reads decimal text and adds or subtracts the results without signed overflow, which would be
 * undefined behaviour. The strict reader only checks that a digit is present and leaves the value
 * to the lenient one, so both must skip the same prefix.
 */
#include "records/NumberText.h"

#include <limits>

namespace grouper {

namespace {

// Where the digits of `text` start: after the optional blanks and sign.
std::size_t DigitsStart(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  return at;
}

}  // namespace

std::optional<int64_t> ReadStrictInteger(std::string_view text) {
  const std::size_t at = DigitsStart(text);
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  return ReadLenientInteger(text);
}

int64_t ReadLenientInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    // Tested before multiplying. With 922337203685477580 read so far, a 7 still fits and gives the
    // maximum, while an 8 saturates. The negative limit is -kMax, one above the int64 minimum.
    if (value > (kMax - digit) / 10) return negative ? -kMax : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The limit is moved by b instead of adding first, so the test itself cannot overflow.
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

int64_t SaturatingSubtract(int64_t a, int64_t b) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Works without negating b, which would overflow for the int64 minimum.
  if (b < 0 && a > kMax + b) return kMax;
  if (b > 0 && a < kMin + b) return kMin;
  return a - b;
}

}  // namespace grouper
