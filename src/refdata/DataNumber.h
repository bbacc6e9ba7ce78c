// The strict reading of integers in the reference data files.
#ifndef GROUPER_REFDATA_DATANUMBER_H_
#define GROUPER_REFDATA_DATANUMBER_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace grouper {

// The value of `text` when it is an optional plus or minus sign followed by one or more
// decimal digits and nothing else (no blanks), and fits a signed 32-bit integer.
std::optional<int32_t> ParseDataNumber(std::string_view text);

}  // namespace grouper

#endif  // GROUPER_REFDATA_DATANUMBER_H_
