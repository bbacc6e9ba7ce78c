// Reading a whole answer from the plug-in's buffer contract, for the host's calls and for
// each request of a batch inside the library: a count below the buffer's size is a
// complete answer of count - 1 bytes and its NUL; any other count is the length of an
// answer that was cut, which a buffer of count + 2 bytes then holds with a count below
// its size.
#ifndef GROUPER_PROTOCOL_WHOLEANSWER_H_
#define GROUPER_PROTOCOL_WHOLEANSWER_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace grouper {

// The buffer size that holds a cut answer of length `count` and shows it complete. With
// count + 1 bytes the answer and its NUL would fit, but the count returned would equal
// the size, which reads as cut again.
inline std::size_t RepeatSize(uint32_t count) { return static_cast<std::size_t>(count) + 2; }

// Calls `call(buffer, size)` and, when the count says the answer was cut, once more with
// `buffer` grown to RepeatSize(count). Returns the answer without its NUL, or an empty view
// when the plug-in gave none or a cut answer twice (its answers change from call to call).
template <typename Call>
std::string_view WholeAnswer(std::vector<char>& buffer, Call call) {
  constexpr std::size_t kLargestBuffer = std::numeric_limits<uint32_t>::max();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint32_t count = call(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (count == 0) return {};
    if (count < buffer.size()) return std::string_view(buffer.data(), count - 1);
    const std::size_t needed = RepeatSize(count);
    if (needed > kLargestBuffer) return {};
    buffer.resize(needed);
  }
  return {};
}

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_WHOLEANSWER_H_
