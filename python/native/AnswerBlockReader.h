// Reads a block of the plug-in's answers, each ended by a NUL, into the list of values that
// json.loads gives for them read as one JSON array, or declines the block where only
// json.loads can say what it reads or which fault it names.
#ifndef K7091_NATIVE_ANSWER_BLOCK_READER_H_
#define K7091_NATIVE_ANSWER_BLOCK_READER_H_

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

namespace k7091 {

// REQUIRES: the GIL is held. The list of `count` answers (a new reference), or nullptr, with
// no Python error left set, when `answers` does not hold exactly `count` answers of strict
// JSON (NaN, Infinity, invalid UTF-8, nesting deeper than 64 levels and integers longer than
// Python converts are left to json.loads, which reads them or names the fault).
PyObject* ReadAnswerBlock(std::string_view answers, Py_ssize_t count);

}  // namespace k7091

#endif  // K7091_NATIVE_ANSWER_BLOCK_READER_H_
