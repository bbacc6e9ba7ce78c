// The k7091._native extension: the block writer and the answer reader that group_many uses
// in place of its Python ones when it can import them. Each returns None for a block it
// does not handle exactly as the Python code does, which then handles it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <new>
#include <string_view>

#include "AnswerBlockReader.h"
#include "RequestBlockWriter.h"

namespace {

// What the Python side checks before it uses this module; raised with each change of the
// functions' arguments or results.
constexpr long kInterface = 1;

PyObject* None() { Py_RETURN_NONE; }

// write_block(requests, trace, item_text, absent, mapping) -> bytes or None
PyObject* WriteBlock(PyObject*, PyObject* arguments) {
  PyObject* requests = nullptr;
  int trace = 0;
  k7091::ItemRules rules{};
  if (!PyArg_ParseTuple(arguments, "O!pOOO:write_block", &PyList_Type, &requests, &trace,
                        &rules.itemText, &rules.absent, &rules.mapping)) {
    return nullptr;
  }
  try {
    k7091::RequestBlockWriter writer(rules, trace != 0);
    if (!writer.Write(requests)) return None();
    PyObject* text = writer.TakeText();
    if (text == nullptr) PyErr_Clear();
    return text != nullptr ? text : None();
  } catch (const std::bad_alloc&) {
    PyErr_Clear();
    return None();  // the Python writer meets the same shortage and says so
  }
}

// read_answers(answers, count) -> list or None
PyObject* ReadAnswers(PyObject*, PyObject* arguments) {
  Py_buffer answers{};
  Py_ssize_t count = 0;
  if (!PyArg_ParseTuple(arguments, "y*n:read_answers", &answers, &count)) return nullptr;
  PyObject* read = nullptr;
  try {
    read = k7091::ReadAnswerBlock(
        {static_cast<const char*>(answers.buf), static_cast<size_t>(answers.len)}, count);
  } catch (const std::bad_alloc&) {
    PyErr_Clear();
    read = nullptr;
  }
  PyBuffer_Release(&answers);
  return read != nullptr ? read : None();
}

PyMethodDef kMethods[] = {{"write_block", WriteBlock, METH_VARARGS,
                           "The block's request dicts as the batch's byte string, or None."},
                          {"read_answers", ReadAnswers, METH_VARARGS,
                           "The block's answers as json.loads reads them, or None."},
                          {nullptr, nullptr, 0, nullptr}};

int AddInterface(PyObject* module) {
  return PyModule_AddIntConstant(module, "INTERFACE", kInterface);
}

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, reinterpret_cast<void*>(AddInterface)}, {0, nullptr}};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "k7091._native",
                       "Native writing and reading of group_many's blocks.",
                       0,
                       kMethods,
                       kSlots,
                       nullptr,
                       nullptr,
                       nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__native() { return PyModuleDef_Init(&kModule); }
