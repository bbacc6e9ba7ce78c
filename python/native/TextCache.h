// The short texts met in one block of answers (member names and short values), each made
// into a Python str once: a block's answers repeat the same names and codes thousands of
// times, and making a str is most of the cost of reading one.
#ifndef K7091_NATIVE_TEXT_CACHE_H_
#define K7091_NATIVE_TEXT_CACHE_H_

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OwnedReference.h"

namespace k7091 {

class TextCache {
 public:
  // Texts longer than this are made each time (they are seldom repeated).
  static constexpr size_t kLongestKept = 24;
  // At most this many texts are kept; past it the others are made each time.
  static constexpr size_t kMostKept = 1 << 15;

  TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // REQUIRES: the GIL is held. A new reference to the str of the UTF-8 `bytes` (surrogates
  // passed, as json.loads decodes), or nullptr with a Python error set.
  PyObject* Find(std::string_view bytes);

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t offset = 0;  // where the text's bytes start in bytes_
    uint32_t length = 0;
    OwnedReference text;  // empty for a free slot
  };

  static uint64_t HashOf(std::string_view bytes);
  static PyObject* Make(std::string_view bytes);
  void Grow();

  std::vector<Slot> slots_;  // open addressing; a power of two long, at most half full
  std::string bytes_;        // the kept texts' bytes, one after another
  size_t kept_ = 0;          // the slots in use
};

}  // namespace k7091

#endif  // K7091_NATIVE_TEXT_CACHE_H_
