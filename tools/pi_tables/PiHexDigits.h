// The hexadecimal digits of pi, computed exactly with fixed-point big-number arithmetic,
// from which the cipher's initial tables are generated and checked.
#ifndef GROUPER_TOOLS_PI_TABLES_PIHEXDIGITS_H_
#define GROUPER_TOOLS_PI_TABLES_PIHEXDIGITS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace grouper::pi {

// The first `count` 32-bit words of the fractional part of pi, most significant first:
// word 0 is 0x243F6A88. Every word is exact.
std::vector<uint32_t> FractionWords(std::size_t count);

}  // namespace grouper::pi

#endif  // GROUPER_TOOLS_PI_TABLES_PIHEXDIGITS_H_
