// Writes a block of request dicts as the batch's byte string: each request's JSON text with
// every item as text and missing items left out, exactly as the package's Python writer
// does, or declines the block where only that writer can say what a value becomes.
#ifndef K7091_NATIVE_REQUEST_BLOCK_WRITER_H_
#define K7091_NATIVE_REQUEST_BLOCK_WRITER_H_

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

#include "OwnedReference.h"

namespace k7091 {

// What the package's Python writer decides for values of types this writer does not know.
struct ItemRules {
  PyObject* itemText;  // values.item_text(value, field): the item's text, or `absent`
  PyObject* absent;    // values.ABSENT: an item left out
  PyObject* mapping;   // collections.abc.Mapping: a value written as an object
};

class RequestBlockWriter {
 public:
  // REQUIRES: the GIL is held for the writer's whole life; `rules` outlive it.
  RequestBlockWriter(const ItemRules& rules, bool trace) : rules_(rules), trace_(trace) {}
  RequestBlockWriter(const RequestBlockWriter&) = delete;
  RequestBlockWriter& operator=(const RequestBlockWriter&) = delete;

  // Writes the requests of `block` (a list), each ended by a NUL, for TakeText(). False, with
  // no Python error left set, when a request is not a dict or holds a value the Python
  // writer would convert, refuse or fail on in a way this writer does not reproduce.
  bool Write(PyObject* block);

  // The written block as a bytes object (a new reference), or nullptr with a Python error
  // set; the writer then holds nothing.
  PyObject* TakeText();

 private:
  enum class Outcome { kWritten, kAbsent, kDeclined };

  bool WriteRequest(PyObject* request);
  bool WriteObject(PyObject* object, int depth, bool traced);
  bool WriteArray(PyObject* sequence, PyObject* field, int depth);
  Outcome WriteValue(PyObject* value, PyObject* field, int depth);
  Outcome WriteByItemRules(PyObject* value, PyObject* field);
  bool WriteString(PyObject* text);
  bool WriteInteger(PyObject* integer);
  Outcome WriteFloat(PyObject* number);
  // Writes `bytes` as a JSON text, in quotes.
  void WriteEscaped(std::string_view bytes);
  void AppendDecimal(long long value);
  // Room for `count` more bytes at the end of the text, which then counts them as written.
  char* Extend(size_t count);
  void Append(std::string_view bytes);
  void Append(char c) { *Extend(1) = c; }
  // Forgets what was written past `length`.
  void CutTo(size_t length) { used_ = length; }
  bool IsTraceFlag(PyObject* name, PyObject* value) const;

  const ItemRules& rules_;
  const bool trace_;  // whether each request gets "Trace": true first in its root
  // The block written so far in its first used_ bytes, then room: a bytes object that
  // becomes the result, so that the block is not copied once more.
  OwnedReference text_;
  size_t used_ = 0;
  size_t room_ = 0;  // the size of text_
};

}  // namespace k7091

#endif  // K7091_NATIVE_REQUEST_BLOCK_WRITER_H_
