// A strong reference to a Python object, released when it goes out of scope; the native
// accelerator holds every object it keeps across a call into Python this way.
#ifndef K7091_NATIVE_OWNED_REFERENCE_H_
#define K7091_NATIVE_OWNED_REFERENCE_H_

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace k7091 {

class OwnedReference {
 public:
  OwnedReference() = default;
  // Takes over a new reference (nullptr is allowed: an empty reference).
  explicit OwnedReference(PyObject* object) : object_(object) {}
  // A new strong reference to a borrowed one.
  static OwnedReference Borrowed(PyObject* object) {
    Py_XINCREF(object);
    return OwnedReference(object);
  }
  OwnedReference(const OwnedReference&) = delete;
  OwnedReference& operator=(const OwnedReference&) = delete;
  OwnedReference(OwnedReference&& other) noexcept : object_(other.Release()) {}
  OwnedReference& operator=(OwnedReference&& other) noexcept {
    if (this != &other) {
      Py_XDECREF(object_);
      object_ = other.Release();
    }
    return *this;
  }
  ~OwnedReference() { Py_XDECREF(object_); }

  PyObject* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller.
  PyObject* Release() {
    PyObject* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  PyObject* object_ = nullptr;  // owned, or nullptr
};

}  // namespace k7091

#endif  // K7091_NATIVE_OWNED_REFERENCE_H_
