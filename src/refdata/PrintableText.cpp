/*
 * The backslash is tested before the printable range, which includes it, or it would pass through
 * undoubled.
 */
#include "refdata/PrintableText.h"

namespace grouper {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsPrintable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

std::string PrintableText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, 0xE9 would be negative and give a bad index below; unsigned, it gives
    // digits 14 and 9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      text += "\\\\";
    } else if (IsPrintable(byte)) {
      text += c;
    } else {
      text += "\\x";
      text += kHexDigits[byte >> 4];
      text += kHexDigits[byte & 0x0F];
    }
  }
  return text;
}

}  // namespace grouper
