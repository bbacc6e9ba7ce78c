// A reader of one JSON value that hands its parts to a handler as they come, for readings
// that want a few members of a document and nothing else: it builds nothing, allocates
// nothing for ordinary nesting and needs no recursion, so any depth costs constant stack.
//
// The handler has bool StartObject(), Key(std::string_view), EndObject(), StartArray(),
// EndArray(), String(std::string_view), Bool(bool) and Other() (numbers and null); any of
// them returning false stops the reading. A handler that also has Number(std::string_view)
// is given each number's text there instead of Other(). A handler that also has void At(const
// char*) is told where each container starts (its bracket) before StartObject or StartArray, and
// where it ends (after its bracket) before EndObject or EndArray, so that it can keep a
// container's text as it stands.
#ifndef GROUPER_HOST_ANSWER_JSONEVENTREADER_H_
#define GROUPER_HOST_ANSWER_JSONEVENTREADER_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "answer/HexDigit.h"

namespace grouper::host {
namespace json_events {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The four hex digits at `p` as a number; false when there are not four.
inline bool ReadHex4(const char* p, const char* end, uint32_t& value) {
  if (end - p < 4) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexDigit(p[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

inline char* AppendUtf8(char* out, uint32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Decodes the escape after a backslash at `p` to `out`, at most four bytes; returns where
// the escape ends, or null for a bad escape.
inline const char* DecodeEscape(const char* p, const char* end, char*& out) {
  if (p == end) return nullptr;
  const char kind = *p++;
  switch (kind) {
    case '"':
    case '\\':
    case '/':
      *out++ = kind;
      return p;
    case 'b':
      *out++ = '\b';
      return p;
    case 'f':
      *out++ = '\f';
      return p;
    case 'n':
      *out++ = '\n';
      return p;
    case 'r':
      *out++ = '\r';
      return p;
    case 't':
      *out++ = '\t';
      return p;
    case 'u':
      break;
    default:
      return nullptr;
  }
  uint32_t code = 0;
  if (!ReadHex4(p, end, code)) return nullptr;
  p += 4;
  if (code >= 0xD800 && code <= 0xDBFF) {
    // A high surrogate must be followed by an escaped low one.
    uint32_t low = 0;
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !ReadHex4(p + 2, end, low) || low < 0xDC00 ||
        low > 0xDFFF) {
      return nullptr;
    }
    p += 6;
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  out = AppendUtf8(out, code);
  return p;
}

// The first quote or backslash in [p, end), or `end`: sixteen bytes at a time where the
// processor allows, since most of an answer's bytes are inside texts.
inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
    if (found != 0) return p + std::countr_zero(static_cast<unsigned>(found));
    p += 16;
  }
#endif
  while (p != end && *p != '"' && *p != '\\') ++p;
  return p;
}

// Decodes the text from `start`, whose first escape is at `p`, to the end of `decoded`,
// which is given room for the whole input once, so that earlier views into it stay
// valid; returns where the text ends after its closing quote, or null.
[[gnu::noinline]] inline const char* DecodeText(const char* start, const char* p, const char* end,
                                                std::size_t inputSize, std::string_view& text,
                                                std::string& decoded) {
  if (decoded.capacity() < inputSize) decoded.reserve(inputSize);
  const std::size_t from = decoded.size();
  decoded.append(start, p);
  char buffer[4];
  while (p != end) {
    if (*p == '"') {
      text = std::string_view(decoded.data() + from, decoded.size() - from);
      return p + 1;
    }
    if (*p == '\\') {
      char* out = buffer;
      p = DecodeEscape(p + 1, end, out);
      if (p == nullptr) return nullptr;
      decoded.append(buffer, out);
    } else {
      decoded.push_back(*p++);
    }
  }
  return nullptr;
}

// Reads the text whose opening quote came before `p` into `text`; returns where the text
// ends after its closing quote, or null for a text that is not well formed. A text without
// escapes, as most are, is viewed where it stands; one with escapes is decoded. Characters
// are taken as they stand, control characters too: the reading is lenient there.
[[gnu::always_inline]] inline const char* ReadText(const char* p, const char* end,
                                                   std::size_t inputSize, std::string_view& text,
                                                   std::string& decoded) {
  const char* const start = p;
  p = FindQuoteOrBackslash(p, end);
  if (p != end && *p == '"') {
    text = std::string_view(start, static_cast<std::size_t>(p - start));
    return p + 1;
  }
  if (p == end) return nullptr;
  return DecodeText(start, p, end, inputSize, text, decoded);
}

// Whether each open container is an object: a few levels inline, deeper ones on the heap.
class ContainerStack {
 public:
  bool empty() const { return depth_ == 0; }
  bool TopIsObject() const { return At(depth_ - 1); }
  void Push(bool object) {
    if (depth_ < kInlineDepth) {
      inline_[depth_] = object;
    } else {
      deeper_.push_back(object);
    }
    ++depth_;
  }
  void Pop() {
    --depth_;
    if (depth_ >= kInlineDepth) deeper_.pop_back();
  }

 private:
  static constexpr std::size_t kInlineDepth = 64;
  bool At(std::size_t level) const {
    return level < kInlineDepth ? inline_[level] : deeper_[level - kInlineDepth];
  }
  std::array<bool, kInlineDepth> inline_;  // set as levels open; read only below depth_
  std::vector<bool> deeper_;
  std::size_t depth_ = 0;
};

// Tells a handler that wants to know where containers start and end.
template <typename Handler>
inline void NoteAt(Handler& handler, const char* at) {
  if constexpr (requires { handler.At(at); }) handler.At(at);
}

}  // namespace json_events

// Reads one JSON value from `input`; true when the whole value was read and nothing
// stopped it. What follows the value is not looked at. The views handed over point into
// `input` or into `decoded`, and stay valid while both do and `decoded` is not changed.
template <typename Handler>
bool ReadJson(std::string_view input, std::string& decoded, Handler& handler) {
  using json_events::ContainerStack;
  enum class Next { kValue, kValueOrEnd, kKey, kKeyOrEnd, kColon, kCommaOrEnd };
  ContainerStack open;
  Next next = Next::kValue;
  const char* p = input.data();
  const char* const end = input.data() + input.size();
  for (;;) {
    // Compact text has no blanks between tokens: one comparison passes each token.
    while (p != end && static_cast<unsigned char>(*p) <= ' ' && json_events::IsSpace(*p)) ++p;
    if (p == end) return false;
    const char c = *p;
    bool closed = false;  // a value or container was completed
    switch (next) {
      case Next::kKey:
      case Next::kKeyOrEnd: {
        if (c == '}' && next == Next::kKeyOrEnd) {
          ++p;
          json_events::NoteAt(handler, p);
          if (!handler.EndObject()) return false;
          open.Pop();
          closed = true;
          break;
        }
        if (c != '"') return false;
        std::string_view key;
        p = json_events::ReadText(p + 1, end, input.size(), key, decoded);
        if (p == nullptr || !handler.Key(key)) return false;
        next = Next::kColon;
        continue;
      }
      case Next::kColon:
        if (c != ':') return false;
        ++p;
        next = Next::kValue;
        continue;
      case Next::kCommaOrEnd:
        if (c == ',') {
          ++p;
          next = open.TopIsObject() ? Next::kKey : Next::kValue;
          continue;
        }
        if (c != (open.TopIsObject() ? '}' : ']')) return false;
        ++p;
        json_events::NoteAt(handler, p);
        if (!(open.TopIsObject() ? handler.EndObject() : handler.EndArray())) return false;
        open.Pop();
        closed = true;
        break;
      case Next::kValue:
      case Next::kValueOrEnd:
        if (c == ']' && next == Next::kValueOrEnd) {
          ++p;
          json_events::NoteAt(handler, p);
          if (!handler.EndArray()) return false;
          open.Pop();
          closed = true;
          break;
        }
        if (c == '{' || c == '[') {
          json_events::NoteAt(handler, p);
          ++p;
          const bool object = c == '{';
          if (!(object ? handler.StartObject() : handler.StartArray())) return false;
          open.Push(object);
          next = object ? Next::kKeyOrEnd : Next::kValueOrEnd;
          continue;
        }
        if (c == '"') {
          std::string_view text;
          p = json_events::ReadText(p + 1, end, input.size(), text, decoded);
          if (p == nullptr || !handler.String(text)) return false;
        } else if (end - p >= 4 && std::memcmp(p, "true", 4) == 0) {
          p += 4;
          if (!handler.Bool(true)) return false;
        } else if (end - p >= 5 && std::memcmp(p, "false", 5) == 0) {
          p += 5;
          if (!handler.Bool(false)) return false;
        } else if (end - p >= 4 && std::memcmp(p, "null", 4) == 0) {
          p += 4;
          if (!handler.Other()) return false;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
          const char* const number = p;
          ++p;
          while (p != end && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' ||
                              *p == '+' || *p == '-')) {
            ++p;
          }
          if constexpr (requires { handler.Number(std::string_view()); }) {
            if (!handler.Number(std::string_view(number, static_cast<std::size_t>(p - number)))) {
              return false;
            }
          } else if (!handler.Other()) {
            return false;
          }
        } else {
          return false;
        }
        closed = true;
        break;
    }
    if (closed) {
      if (open.empty()) return true;
      next = Next::kCommaOrEnd;
    }
  }
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_JSONEVENTREADER_H_
