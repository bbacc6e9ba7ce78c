// Reads the answers with a parser of strict JSON that makes the Python values as it goes:
// objects as dicts in member order (a repeated name keeps its first place and its last
// value), texts as str (decoded from UTF-8 with surrogates passed, as json.loads decodes
// bytes, and escapes as json.loads reads them), numbers by Python's own int() and float()
// rules, each distinct member name and short value made once per block.
#include "AnswerBlockReader.h"

#include <string>

#include "OwnedReference.h"
#include "TextCache.h"

namespace k7091 {
namespace {

// Deeper nesting is left to json.loads, which meets Python's recursion limit.
constexpr int kDeepest = 64;
// Integers of at most this many digits fit a long long.
constexpr size_t kLongLongDigits = 18;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends a code point (a lone surrogate too) in UTF-8, as surrogatepass decodes it back.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The value of a JSON number's text as json.loads makes it: a float when it has a fraction
// or an exponent, else an int. A new reference, or nullptr with a Python error set.
PyObject* NumberValue(std::string_view text, bool whole) {
  if (!whole) {
    std::string digits(text);  // Python's reader wants the number's text ended by a NUL
    double value = PyOS_string_to_double(digits.c_str(), nullptr, nullptr);
    if (value == -1.0 && PyErr_Occurred()) return nullptr;
    return PyFloat_FromDouble(value);
  }
  size_t signLength = text.starts_with('-') ? 1 : 0;
  if (text.size() - signLength <= kLongLongDigits) {
    long long value = 0;
    for (size_t i = signLength; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
    return PyLong_FromLongLong(signLength != 0 ? -value : value);
  }
  std::string digits(text);
  return PyLong_FromString(digits.c_str(), nullptr, 10);
}

// Parses one answer, a JSON text ended by a NUL; every method returns a new reference, or
// nullptr where the text is not strict JSON this parser reads exactly as json.loads does
// (a Python error may then be set).
class AnswerParser {
 public:
  AnswerParser(TextCache& texts, const char* at) : texts_(texts), at_(at) {}
  AnswerParser(const AnswerParser&) = delete;
  AnswerParser& operator=(const AnswerParser&) = delete;

  // The answer, which must fill the text up to its NUL but for blanks.
  PyObject* Answer() {
    OwnedReference value(Value(0));
    if (!value) return nullptr;
    SkipBlanks();
    return *at_ == '\0' ? value.Release() : nullptr;
  }

  // Where the parse stopped: the answer's NUL once Answer() succeeded.
  const char* At() const { return at_; }

 private:
  void SkipBlanks() {
    while (IsBlank(*at_)) ++at_;
  }

  bool Literal(std::string_view word) {
    for (char c : word) {
      if (*at_ != c) return false;
      ++at_;
    }
    return true;
  }

  PyObject* Value(int depth) {
    SkipBlanks();
    switch (*at_) {
      case '{':
        return depth < kDeepest ? Object(depth) : nullptr;
      case '[':
        return depth < kDeepest ? Array(depth) : nullptr;
      case '"':
        return Text();
      case 't':
        return Literal("true") ? Py_NewRef(Py_True) : nullptr;
      case 'f':
        return Literal("false") ? Py_NewRef(Py_False) : nullptr;
      case 'n':
        return Literal("null") ? Py_NewRef(Py_None) : nullptr;
      default:
        return Number();  // NaN and Infinity are left to json.loads
    }
  }

  // Whether the container ends here (its `close` is then read), past blanks.
  bool Closes(char close) {
    SkipBlanks();
    if (*at_ != close) return false;
    ++at_;
    return true;
  }

  enum class After { kEnd, kMore, kFault };

  // What follows a member or an entry: the container's `close`, or a comma and more.
  After AfterItem(char close) {
    if (Closes(close)) return After::kEnd;
    if (*at_ != ',') return After::kFault;
    ++at_;
    return After::kMore;
  }

  PyObject* Object(int depth) {
    ++at_;  // the '{'
    OwnedReference object(PyDict_New());
    if (!object || Closes('}')) return object.Release();
    while (true) {
      SkipBlanks();
      if (*at_ != '"') return nullptr;
      OwnedReference name(Text());
      if (!name) return nullptr;
      SkipBlanks();
      if (*at_ != ':') return nullptr;
      ++at_;
      OwnedReference value(Value(depth + 1));
      if (!value || PyDict_SetItem(object.Get(), name.Get(), value.Get()) != 0) return nullptr;
      After after = AfterItem('}');
      if (after != After::kMore) return after == After::kEnd ? object.Release() : nullptr;
    }
  }

  PyObject* Array(int depth) {
    ++at_;  // the '['
    OwnedReference array(PyList_New(0));
    if (!array || Closes(']')) return array.Release();
    while (true) {
      OwnedReference entry(Value(depth + 1));
      if (!entry || PyList_Append(array.Get(), entry.Get()) != 0) return nullptr;
      After after = AfterItem(']');
      if (after != After::kMore) return after == After::kEnd ? array.Release() : nullptr;
    }
  }

  PyObject* Text() {
    const char* start = ++at_;  // past the '"'
    while (true) {
      auto c = static_cast<unsigned char>(*at_);
      if (c == '"') break;
      if (c == '\\') return EscapedText(start);
      if (c < 0x20) return nullptr;  // a control character (the NUL too) json.loads refuses
      ++at_;
    }
    std::string_view bytes(start, static_cast<size_t>(at_ - start));
    ++at_;
    return texts_.Find(bytes);
  }

  // The rest of a text from its first backslash on; `start` is where its bytes begin.
  PyObject* EscapedText(const char* start) {
    scratch_.assign(start, static_cast<size_t>(at_ - start));
    while (true) {
      auto c = static_cast<unsigned char>(*at_);
      if (c == '"') break;
      if (c < 0x20) return nullptr;
      if (c != '\\') {
        scratch_ += static_cast<char>(c);
        ++at_;
        continue;
      }
      ++at_;
      char escape = *at_++;
      switch (escape) {
        case '"':
          scratch_ += '"';
          break;
        case '\\':
          scratch_ += '\\';
          break;
        case '/':
          scratch_ += '/';
          break;
        case 'b':
          scratch_ += '\b';
          break;
        case 'f':
          scratch_ += '\f';
          break;
        case 'n':
          scratch_ += '\n';
          break;
        case 'r':
          scratch_ += '\r';
          break;
        case 't':
          scratch_ += '\t';
          break;
        case 'u': {
          int code = CodeUnit();
          if (code < 0) return nullptr;
          // A high surrogate escape and a low one after it make one character; a lone
          // surrogate stays one, as json.loads keeps it.
          if (code >= 0xD800 && code <= 0xDBFF && at_[0] == '\\' && at_[1] == 'u') {
            const char* back = at_;
            at_ += 2;
            int low = CodeUnit();
            if (low >= 0xDC00 && low <= 0xDFFF) {
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              at_ = back;
            }
          }
          AppendUtf8(scratch_, static_cast<unsigned>(code));
          break;
        }
        default:
          return nullptr;
      }
    }
    ++at_;
    return texts_.Find(scratch_);
  }

  // The four hex digits after "\u", or -1.
  int CodeUnit() {
    int code = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = HexValue(*at_);
      if (digit < 0) return -1;
      code = code * 16 + digit;
      ++at_;
    }
    return code;
  }

  PyObject* Number() {
    const char* start = at_;
    if (*at_ == '-') ++at_;
    if (*at_ == '0') {
      ++at_;
    } else if (IsDigit(*at_)) {
      while (IsDigit(*at_)) ++at_;
    } else {
      return nullptr;
    }
    bool whole = true;
    if (*at_ == '.' && IsDigit(at_[1])) {
      whole = false;
      ++at_;
      while (IsDigit(*at_)) ++at_;
    }
    if (*at_ == 'e' || *at_ == 'E') {
      const char* exponent = at_ + 1;
      if (*exponent == '+' || *exponent == '-') ++exponent;
      if (IsDigit(*exponent)) {
        whole = false;
        at_ = exponent;
        while (IsDigit(*at_)) ++at_;
      }
    }
    return NumberValue({start, static_cast<size_t>(at_ - start)}, whole);
  }

  TextCache& texts_;
  const char* at_;       // the next byte to read
  std::string scratch_;  // a text with escapes, as its bytes
};

}  // namespace

PyObject* ReadAnswerBlock(std::string_view answers, Py_ssize_t count) {
  // Answers that do not end with a NUL, or are not `count` (each takes one NUL at least),
  // are left to json.loads.
  if (answers.empty() || answers.back() != '\0' || count <= 0 ||
      static_cast<size_t>(count) > answers.size()) {
    return nullptr;
  }
  OwnedReference list(PyList_New(count));
  if (!list) {
    PyErr_Clear();
    return nullptr;
  }
  TextCache texts;
  const char* at = answers.data();
  const char* end = answers.data() + answers.size();
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (at >= end) return nullptr;
    // Each answer ends at its NUL, which no other byte of a value may be.
    AnswerParser parser(texts, at);
    PyObject* answer = parser.Answer();
    if (answer == nullptr) {
      PyErr_Clear();
      return nullptr;
    }
    PyList_SET_ITEM(list.Get(), i, answer);
    at = parser.At() + 1;
  }
  if (at != end) return nullptr;  // more answers than requests
  return list.Release();
}

}  // namespace k7091
