// Builds the answers' Python values from RapidJSON's events: objects as dicts in member
// order (a repeated name keeps its first place and its last value), texts as str (decoded
// from UTF-8 with surrogates passed, as json.loads decodes bytes), numbers by Python's own
// int() and float() rules, each distinct member name and short value made once per block.
#include "AnswerBlockReader.h"

#include <rapidjson/reader.h>

#include <string>
#include <vector>

#include "OwnedReference.h"
#include "TextCache.h"

namespace k7091 {
namespace {

// Deeper nesting is left to json.loads, which meets Python's recursion limit.
constexpr size_t kDeepest = 64;
// Integers of at most this many digits fit a long long.
constexpr size_t kLongLongDigits = 18;

// The value of a JSON number as json.loads makes it: a float when it has a fraction or an
// exponent, else an int. A new reference, or nullptr with a Python error set.
PyObject* NumberValue(std::string_view text) {
  if (text.find_first_of(".eE") != std::string_view::npos) {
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

// RapidJSON's handler that builds one answer; any failure stops the parse.
class ValueBuilder {
 public:
  explicit ValueBuilder(TextCache& texts) : texts_(texts) {}
  ValueBuilder(const ValueBuilder&) = delete;
  ValueBuilder& operator=(const ValueBuilder&) = delete;

  // The answer built, once the parse succeeded.
  OwnedReference TakeValue() { return std::move(value_); }

  bool Null() { return Add(OwnedReference::Borrowed(Py_None)); }
  bool Bool(bool b) { return Add(OwnedReference::Borrowed(b ? Py_True : Py_False)); }
  bool Int(int) { return false; }  // numbers arrive as text (RawNumber)
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char* digits, rapidjson::SizeType length, bool) {
    return Add(OwnedReference(NumberValue({digits, length})));
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return Add(OwnedReference(texts_.Find({text, length})));
  }
  bool Key(const char* name, rapidjson::SizeType length, bool) {
    key_ = OwnedReference(texts_.Find({name, length}));
    return static_cast<bool>(key_);
  }
  bool StartObject() { return Open(PyDict_New()); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(PyList_New(0)); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  struct Open_ {
    OwnedReference container;  // a dict or a list being filled
    OwnedReference key;        // a dict's member name waiting for its value
  };

  bool Open(PyObject* container) {
    if (container == nullptr || open_.size() >= kDeepest) {
      Py_XDECREF(container);
      return false;
    }
    OwnedReference key = std::move(key_);
    open_.push_back({OwnedReference(container), std::move(key)});
    return true;
  }

  bool Close() {
    Open_ closed = std::move(open_.back());
    open_.pop_back();
    key_ = std::move(closed.key);
    return Add(std::move(closed.container));
  }

  bool Add(OwnedReference value) {
    if (!value) return false;
    if (open_.empty()) {
      value_ = std::move(value);
      return true;
    }
    PyObject* container = open_.back().container.Get();
    if (PyList_CheckExact(container)) return PyList_Append(container, value.Get()) == 0;
    bool added = PyDict_SetItem(container, key_.Get(), value.Get()) == 0;
    key_ = OwnedReference();
    return added;
  }

  TextCache& texts_;
  std::vector<Open_> open_;  // the containers from the outermost in
  OwnedReference key_;       // the member name read last, until its value arrives
  OwnedReference value_;     // the finished answer
};

// In place: the texts are decoded where they lie in a copy of the block, not copied first.
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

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
  ValueBuilder builder(texts);
  rapidjson::Reader reader;
  std::string block(answers);
  size_t start = 0;
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (start >= block.size()) return nullptr;
    // Each answer ends at its NUL, where RapidJSON's text stream ends too.
    rapidjson::InsituStringStream stream(block.data() + start);
    if (reader.Parse<kParseFlags>(stream, builder).IsError()) {
      PyErr_Clear();
      return nullptr;
    }
    start += stream.Tell() + 1;
    PyList_SET_ITEM(list.Get(), i, builder.TakeValue().Release());
  }
  if (start != answers.size()) return nullptr;  // more answers than requests
  return list.Release();
}

}  // namespace k7091

