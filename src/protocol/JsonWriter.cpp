#include "protocol/JsonWriter.h"

namespace grouper {
namespace {

// The letter of a character's short escape ("\n"), 'u' for one written "\u00XX", or 0
// for a character written as it is. Bytes from 0x80 up pass unchanged, as in the stock
// writer, which does not validate the UTF-8 it is given.
char EscapeOf(unsigned char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return c < 0x20 ? 'u' : 0;
  }
}

void WriteEscape(FixedBufferStream& out, unsigned char c, char escape) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  out.Put('\\');
  out.Put(escape);
  if (escape != 'u') return;
  out.Put('0');
  out.Put('0');
  out.Put(kHexDigits[c >> 4]);
  out.Put(kHexDigits[c & 0xF]);
}

}  // namespace

void WriteQuotedText(FixedBufferStream& out, std::string_view text) {
  out.Put('"');
  std::size_t unwritten = 0;  // the start of the run not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.Write(text.data() + unwritten, i - unwritten);
    WriteEscape(out, c, EscapeOf(c));
    unwritten = i + 1;
  }
  out.Write(text.data() + unwritten, text.size() - unwritten);
  out.Put('"');
}

}  // namespace grouper
