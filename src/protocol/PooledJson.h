// Working memory for the JSON reader's and writer's stacks that starts in a buffer of the
// caller's frame, so that a request of ordinary size is read and answered without the
// heap; a larger one takes further memory from the heap as it needs it.
#ifndef GROUPER_PROTOCOL_POOLEDJSON_H_
#define GROUPER_PROTOCOL_POOLEDJSON_H_

#include <rapidjson/allocators.h>

#include <cstddef>

namespace grouper {

using JsonPoolAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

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
