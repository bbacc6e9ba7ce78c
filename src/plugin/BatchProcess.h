// Grouping a batch of requests in one call, on threads of the library's own: the requests,
// each ended by a NUL, are cut into chunks that the threads claim in order, and each
// chunk's answers are written into the caller's buffer, in request order, as soon as those
// of every earlier chunk are. Only a few chunks per thread wait to be written, so the memory
// a batch takes stays bounded however long it is.
#ifndef GROUPER_PLUGIN_BATCHPROCESS_H_
#define GROUPER_PLUGIN_BATCHPROCESS_H_

#include <cstdint>

#include "plugin/PreparedState.h"

namespace grouper {

// The most threads one batch is grouped on.
inline constexpr int32_t kMostBatchThreads = 64;

// How many threads a batch of `length` bytes is grouped on when `requested` are asked for:
// at least one (the caller's own), at most kMostBatchThreads, and no more than one for each
// 4 KiB of requests, since a thread costs about as much to start as grouping that many.
int32_t BatchThreads(int32_t requested, uint32_t length);

// Groups the `length` bytes at `requests` as requests each ended by a NUL (the bytes after
// the last NUL, when there are any, are one more request), each answered exactly as
// CS_Process answers it (GuardedProcess), on BatchThreads(threads, length) threads. Writes
// the answers in request order, each followed by its NUL, and returns their length with the
// NULs: below `size`, every answer is in the buffer; otherwise they were cut (the buffer's
// last byte is then a NUL) and a buffer of count + 1 bytes holds them all; 4294967295 when
// they would not fit into any buffer. Returns 0, writing nothing, for an empty batch, a
// missing buffer or one below 256 bytes, and 0 when the batch could not be grouped (memory
// ran out). Never throws; every thread it starts has ended when it returns.
// `state` is null when there is none to group with. REQUIRES: `requests` holds `length`
// bytes, or is null; `state` outlives the call.
uint32_t ProcessBatch(const PreparedState* state, const char* requests, uint32_t length,
                      int32_t threads, char* buffer, uint32_t size);

}  // namespace grouper

#endif  // GROUPER_PLUGIN_BATCHPROCESS_H_
