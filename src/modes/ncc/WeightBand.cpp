#include "modes/ncc/WeightBand.h"

#include <charconv>
#include <system_error>

namespace grouper {
namespace {

constexpr std::size_t kMostDigits = 3;  // in the whole part and in the decimals alike

constexpr std::string_view kLowBand = "0001_2000";
constexpr std::string_view kHighBand = "2001_9999";
constexpr float kLowBandTop = 2.0F;    // the low band includes it
constexpr float kHighBandEnd = 10.0F;  // the high band stops short of it

}  // namespace

bool HasWeightFormat(std::string_view weight) {
  std::size_t wholeDigits = 0;
  std::size_t decimals = 0;
  bool afterPoint = false;
  for (const char c : weight) {
    if (c == '.') {
      if (afterPoint) return false;
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      std::size_t& digits = afterPoint ? decimals : wholeDigits;
      if (++digits > kMostDigits) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<float> ReadWeight(std::string_view weight) {
  float value = 0.0F;
  const char* end = weight.data() + weight.size();
  // std::from_chars reads "." as the decimal point in every locale, unlike strtof.
  const auto [stop, error] = std::from_chars(weight.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string WeightBand(std::string_view weight) {
  if (HasWeightFormat(weight)) {
    const std::optional<float> value = ReadWeight(weight);
    if (value && *value > 0.0F && *value <= kLowBandTop) return std::string(kLowBand);
    if (value && *value > kLowBandTop && *value < kHighBandEnd) return std::string(kHighBand);
  }
  return std::string(weight);
}

}  // namespace grouper
