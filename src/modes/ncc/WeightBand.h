// The weight band of a neonatal day: the baby's weight in kilograms, as text, placed in one
// of the two bands that the reference data knows, or kept as it is when it fits neither.
#ifndef GROUPER_MODES_NCC_WEIGHTBAND_H_
#define GROUPER_MODES_NCC_WEIGHTBAND_H_

#include <optional>
#include <string>
#include <string_view>

namespace grouper {

// True when `weight` has at most three digits before and after at most one ".", and
// nothing else; "" passes.
bool HasWeightFormat(std::string_view weight);

// The weight as a single-precision number, read the same whatever the process's locale;
// nullopt when the whole text is not a number.
std::optional<float> ReadWeight(std::string_view weight);

// "0001_2000" for a weight above 0 up to 2.0, "2001_9999" above 2.0 and below 10.0, and
// otherwise the text itself, which the input checks then reject.
std::string WeightBand(std::string_view weight);

}  // namespace grouper

#endif  // GROUPER_MODES_NCC_WEIGHTBAND_H_
