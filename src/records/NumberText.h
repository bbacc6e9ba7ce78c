// Reading numbers that travel as decimal text.
#ifndef GROUPER_RECORDS_NUMBERTEXT_H_
#define GROUPER_RECORDS_NUMBERTEXT_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace grouper {

// The lenient reading used for item values: optional blanks and a sign, then digits up
// to the first other character; no digits read as 0. Saturates at the int64 range.
int64_t ReadLenientInteger(std::string_view text);

// The strict reading: as the lenient one, except that text without a digit after the
// optional blanks and sign has no value. Saturates at the int64 range.
std::optional<int64_t> ReadStrictInteger(std::string_view text);

// a + b and a - b, held at the int64 range instead of overflowing: arithmetic on the
// numbers of items never wraps, whatever the input.
int64_t SaturatingAdd(int64_t a, int64_t b);
int64_t SaturatingSubtract(int64_t a, int64_t b);

}  // namespace grouper

#endif  // GROUPER_RECORDS_NUMBERTEXT_H_
