// Writes a block of request dicts the way the package's Python writer does: the JSON
// encoder's text (no blanks, non-ASCII as it is, control characters escaped) of the request
// with every item made text by the values' rules.
#include "RequestBlockWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "OwnedReference.h"

namespace k7091 {
namespace {

// Deeper nesting is left to the Python writer, which meets Python's recursion limit.
constexpr int kDeepest = 64;
// The first room for a block's text, which grows by doubling.
constexpr size_t kFirstRoom = 64 * 1024;
// Whole floats below this magnitude convert to a long long exactly.
constexpr double kLongLongRange = 9.2e18;

// The longest escape the JSON encoder writes for one byte: \u00XX.
constexpr size_t kLongestEscape = 6;

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Writes the escape the JSON encoder writes for a byte NeedsEscape accepts; returns its end.
char* WriteEscape(char* out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  char shortForm = 0;
  switch (c) {
    case '"':
      shortForm = '"';
      break;
    case '\\':
      shortForm = '\\';
      break;
    case '\n':
      shortForm = 'n';
      break;
    case '\r':
      shortForm = 'r';
      break;
    case '\t':
      shortForm = 't';
      break;
    case '\b':
      shortForm = 'b';
      break;
    case '\f':
      shortForm = 'f';
      break;
    default:
      std::memcpy(out, "\\u00", 4);
      out[4] = kHex[c >> 4];
      out[5] = kHex[c & 0xF];
      return out + 6;
  }
  out[0] = '\\';
  out[1] = shortForm;
  return out + 2;
}

}  // namespace

char* RequestBlockWriter::Extend(size_t count) {
  if (room_ - used_ < count) {
    size_t room = std::max({room_ * 2, used_ + count, kFirstRoom});
    PyObject* text = text_.Release();
    if (text == nullptr) {
      text = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(room));
    } else if (_PyBytes_Resize(&text, static_cast<Py_ssize_t>(room)) != 0) {
      text = nullptr;
    }
    if (text == nullptr) {
      PyErr_Clear();
      room_ = used_ = 0;
      throw std::bad_alloc();
    }
    text_ = OwnedReference(text);
    room_ = room;
  }
  char* room = PyBytes_AS_STRING(text_.Get()) + used_;
  used_ += count;
  return room;
}

PyObject* RequestBlockWriter::TakeText() {
  PyObject* text = text_.Release();
  if (text == nullptr) return PyBytes_FromStringAndSize(nullptr, 0);
  room_ = 0;
  if (_PyBytes_Resize(&text, static_cast<Py_ssize_t>(used_)) != 0) return nullptr;
  return text;
}

void RequestBlockWriter::Append(std::string_view bytes) {
  std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

void RequestBlockWriter::AppendDecimal(long long value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Append('"');
  Append({digits, static_cast<size_t>(end - digits)});
  Append('"');
}

bool RequestBlockWriter::Write(PyObject* block) {
  used_ = 0;
  // A tuple of the block holds every request while Python code (a value's rules) may run.
  OwnedReference requests(PySequence_Tuple(block));
  if (!requests) {
    PyErr_Clear();
    return false;
  }
  Py_ssize_t count = PyTuple_GET_SIZE(requests.Get());
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (!WriteRequest(PyTuple_GET_ITEM(requests.Get(), i))) return false;
  }
  return true;
}

bool RequestBlockWriter::WriteRequest(PyObject* request) {
  if (!PyDict_CheckExact(request)) return false;
  if (!WriteObject(request, 0, trace_)) return false;
  Append('\0');
  return true;
}

bool RequestBlockWriter::IsTraceFlag(PyObject* name, PyObject* value) const {
  return PyBool_Check(value) && PyUnicode_GET_LENGTH(name) == 5 &&
         PyUnicode_CompareWithASCIIString(name, "Trace") == 0;
}

bool RequestBlockWriter::WriteObject(PyObject* object, int depth, bool traced) {
  if (depth > kDeepest) return false;
  OwnedReference held = OwnedReference::Borrowed(object);
  Append('{');
  bool first = true;
  if (traced) {
    Append("\"Trace\":true");
    first = false;
  }
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(object, &position, &key, &value)) {
    if (!PyUnicode_CheckExact(key)) return false;
    OwnedReference heldKey = OwnedReference::Borrowed(key);
    OwnedReference heldValue = OwnedReference::Borrowed(value);
    size_t mark = used_;
    if (!first) Append(',');
    if (!WriteString(key)) return false;
    Append(':');
    if (IsTraceFlag(key, value)) {
      Append(value == Py_True ? "true" : "false");
      first = false;
      continue;
    }
    Outcome outcome = WriteValue(value, key, depth + 1);
    if (outcome == Outcome::kDeclined) return false;
    if (outcome == Outcome::kAbsent) {
      CutTo(mark);
      continue;
    }
    first = false;
  }
  Append('}');
  return true;
}

bool RequestBlockWriter::WriteArray(PyObject* sequence, PyObject* field, int depth) {
  if (depth > kDeepest) return false;
  OwnedReference held = OwnedReference::Borrowed(sequence);
  Append('[');
  // The size is read again each time: a value's rules may run Python code that changes a list.
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(sequence); ++i) {
    OwnedReference entry = OwnedReference::Borrowed(PySequence_Fast_GET_ITEM(sequence, i));
    if (i > 0) Append(',');
    Outcome outcome = WriteValue(entry.Get(), field, depth + 1);
    if (outcome == Outcome::kDeclined) return false;
    if (outcome == Outcome::kAbsent) Append("\"\"");  // a missing entry keeps its position
  }
  Append(']');
  return true;
}

RequestBlockWriter::Outcome RequestBlockWriter::WriteValue(PyObject* value, PyObject* field,
                                                           int depth) {
  auto written = [](bool ok) { return ok ? Outcome::kWritten : Outcome::kDeclined; };
  if (PyUnicode_Check(value)) return written(WriteString(value));
  if (PyDict_CheckExact(value)) return written(WriteObject(value, depth, false));
  if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
    return written(WriteArray(value, field, depth));
  }
  if (value == Py_None) return Outcome::kAbsent;
  if (PyBool_Check(value)) return Outcome::kDeclined;  // a TypeError the Python writer names
  if (PyLong_CheckExact(value)) return written(WriteInteger(value));
  if (PyFloat_CheckExact(value)) return WriteFloat(value);
  return WriteByItemRules(value, field);
}

RequestBlockWriter::Outcome RequestBlockWriter::WriteByItemRules(PyObject* value, PyObject* field) {
  // Subclasses of dict, list and tuple and other mappings are left to the Python writer.
  if (PyDict_Check(value) || PyList_Check(value) || PyTuple_Check(value)) {
    return Outcome::kDeclined;
  }
  int isMapping = PyObject_IsInstance(value, rules_.mapping);
  if (isMapping != 0) {
    if (isMapping < 0) PyErr_Clear();
    return Outcome::kDeclined;
  }
  OwnedReference item(PyObject_CallFunctionObjArgs(rules_.itemText, value, field, nullptr));
  if (!item) {
    PyErr_Clear();  // the Python writer raises it again, naming the field
    return Outcome::kDeclined;
  }
  if (item.Get() == rules_.absent) return Outcome::kAbsent;
  if (!PyUnicode_Check(item.Get())) return Outcome::kDeclined;
  return WriteString(item.Get()) ? Outcome::kWritten : Outcome::kDeclined;
}

bool RequestBlockWriter::WriteString(PyObject* text) {
#if PY_VERSION_HEX < 0x030C0000
  // Before 3.12 a str made by the old C interface may not have its characters in place yet.
  if (PyUnicode_READY(text) < 0) {
    PyErr_Clear();
    return false;
  }
#endif
  if (PyUnicode_IS_ASCII(text)) {
    WriteEscaped({static_cast<const char*>(PyUnicode_DATA(text)),
                  static_cast<size_t>(PyUnicode_GET_LENGTH(text))});
    return true;
  }
  // A lone surrogate has no UTF-8: the Python writer's encode() fails on it.
  OwnedReference bytes(PyUnicode_AsUTF8String(text));
  if (!bytes) {
    PyErr_Clear();
    return false;
  }
  WriteEscaped(
      {PyBytes_AS_STRING(bytes.Get()), static_cast<size_t>(PyBytes_GET_SIZE(bytes.Get()))});
  return true;
}

void RequestBlockWriter::WriteEscaped(std::string_view bytes) {
  // Room for the quotes and the longest escape of every byte; what is left over is given back.
  size_t start = used_;
  char* out = Extend(bytes.size() * kLongestEscape + 2);
  char* const first = out;
  *out++ = '"';
  for (char byte : bytes) {
    auto c = static_cast<unsigned char>(byte);
    if (NeedsEscape(c)) {
      out = WriteEscape(out, c);
    } else {
      *out++ = byte;
    }
  }
  *out++ = '"';
  CutTo(start + static_cast<size_t>(out - first));
}

bool RequestBlockWriter::WriteInteger(PyObject* integer) {
  int overflow = 0;
  long long value = PyLong_AsLongLongAndOverflow(integer, &overflow);
  if (overflow == 0 && !(value == -1 && PyErr_Occurred())) {
    AppendDecimal(value);
    return true;
  }
  PyErr_Clear();
  // str() of a big int; past Python's limit on digits it fails as the Python writer does.
  OwnedReference decimal(PyObject_Str(integer));
  if (!decimal) {
    PyErr_Clear();
    return false;
  }
  return WriteString(decimal.Get());
}

RequestBlockWriter::Outcome RequestBlockWriter::WriteFloat(PyObject* number) {
  double value = PyFloat_AS_DOUBLE(number);
  if (std::isnan(value)) return Outcome::kAbsent;
  // An infinity or a fraction is a TypeError of the Python writer.
  if (!std::isfinite(value) || std::floor(value) != value) return Outcome::kDeclined;
  if (std::fabs(value) < kLongLongRange) {
    AppendDecimal(static_cast<long long>(value));
    return Outcome::kWritten;
  }
  OwnedReference whole(PyLong_FromDouble(value));
  if (!whole) {
    PyErr_Clear();
    return Outcome::kDeclined;
  }
  return WriteInteger(whole.Get()) ? Outcome::kWritten : Outcome::kDeclined;
}

}  // namespace k7091
