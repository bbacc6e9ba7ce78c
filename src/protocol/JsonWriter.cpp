#include "protocol/JsonWriter.h"

#include <array>
#include <cstddef>
#include <limits>
#include <string>

namespace grouper {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The most a character can take written: "\u00XX".
constexpr std::size_t kLongestEscape = 6;

// The letter of a character's short escape ("\n"), 'u' for one written "\u00XX", or 0
// for a character written as it is. Bytes from 0x80 up pass unchanged, as in the stock
// writer, which does not validate the UTF-8 it is given.
constexpr char EscapeOf(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return c < 0x20 ? 'u' : 0;
  }
}

// EscapeOf for every byte.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> escapes{};
  for (int c = 0; c < 256; ++c) escapes[c] = EscapeOf(static_cast<unsigned char>(c));
  return escapes;
}();

// Writes the escape of `c` at `to`, which has room for the longest; returns the end.
char* WriteEscapeAt(char* to, unsigned char c, char escape) {
  *to++ = '\\';
  *to++ = escape;
  if (escape == 'u') {
    *to++ = '0';
    *to++ = '0';
    *to++ = kHexDigits[c >> 4];
    *to++ = kHexDigits[c & 0xF];
  }
  return to;
}

// Writes the text at `to`, which has room for the longest it can become; returns the end.
char* WriteQuotedInPlace(char* to, std::string_view text) {
  *to++ = '"';
  for (const char character : text) {
    const auto c = static_cast<unsigned char>(character);
    const char escape = kEscapes[c];
    if (escape == 0) {
      *to++ = character;
    } else {
      to = WriteEscapeAt(to, c, escape);
    }
  }
  *to++ = '"';
  return to;
}

// Hands `write` the text without its quotation marks, a run between escapes at a time and
// each escape on its own.
template <typename Write>
void WriteEscapedRuns(std::string_view text, Write write) {
  std::size_t unwritten = 0;  // the start of the run not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char escape = kEscapes[c];
    if (escape == 0) continue;
    write(text.data() + unwritten, i - unwritten);
    char escaped[kLongestEscape];
    write(escaped, static_cast<std::size_t>(WriteEscapeAt(escaped, c, escape) - escaped));
    unwritten = i + 1;
  }
  write(text.data() + unwritten, text.size() - unwritten);
}

}  // namespace

void WriteQuotedText(FixedBufferStream& out, std::string_view text) {
  // Mostly the buffer has room for the longest the text can become: it is written there
  // at once. Near the end of the buffer it goes a run at a time, as much as fits.
  // (A text so long that the room it may need has no size goes the slow way.)
  constexpr std::size_t kLongestText =
      (std::numeric_limits<std::size_t>::max() - 2) / kLongestEscape;
  char* room =
      text.size() <= kLongestText ? out.Reserve(2 + kLongestEscape * text.size()) : nullptr;
  if (room != nullptr) {
    out.Commit(static_cast<std::size_t>(WriteQuotedInPlace(room, text) - room));
    return;
  }
  out.Put('"');
  WriteEscapedRuns(text, [&](const char* bytes, std::size_t count) { out.Write(bytes, count); });
  out.Put('"');
}

void AppendQuotedText(std::string& out, std::string_view text) {
  out.push_back('"');
  WriteEscapedRuns(text, [&](const char* bytes, std::size_t count) { out.append(bytes, count); });
  out.push_back('"');
}

}  // namespace grouper
