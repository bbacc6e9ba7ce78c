// Working memory for the JSON parser and writer that starts in a buffer of the caller's
// frame, so that a request of ordinary size is parsed and answered without the heap; a
// larger one takes further memory from the heap as it needs it.
#ifndef GROUPER_PROTOCOL_POOLEDJSON_H_
#define GROUPER_PROTOCOL_POOLEDJSON_H_

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>

#include <cstddef>

namespace grouper {

using JsonPoolAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

// A parsed request: its values and its parse stack both live in pools.
using PooledDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JsonPoolAllocator>;

// A pool whose first `kBytes` are its own member buffer. Neither copied nor moved: the
// allocator points into the object.
template <std::size_t kBytes>
class LocalJsonPool {
 public:
  LocalJsonPool() : allocator_(buffer_, sizeof(buffer_)) {}
  LocalJsonPool(const LocalJsonPool&) = delete;
  LocalJsonPool& operator=(const LocalJsonPool&) = delete;

  JsonPoolAllocator* allocator() { return &allocator_; }

 private:
  alignas(std::max_align_t) char buffer_[kBytes];
  JsonPoolAllocator allocator_;  // after buffer_: constructed over it
};

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_POOLEDJSON_H_
