// The UTF-8 byte order mark that some programs (spreadsheets, editors on Windows) put at
// the start of a text file, which every input reader passes over.
#ifndef GROUPER_HOST_RUN_BYTEORDERMARK_H_
#define GROUPER_HOST_RUN_BYTEORDERMARK_H_

#include <cstddef>
#include <streambuf>

namespace grouper::host {

// Consumes a byte order mark at the read position of `in` and returns how many bytes it
// consumed: 3 for a whole mark, 0 when none stands there (a byte that only begins one is
// consumed too, as no text starts with it).
inline std::size_t SkipByteOrderMark(std::streambuf& in) {
  static constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  std::size_t consumed = 0;
  for (const unsigned char expected : kByteOrderMark) {
    if (in.sgetc() != expected) break;
    in.sbumpc();
    ++consumed;
  }
  return consumed;
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_BYTEORDERMARK_H_
