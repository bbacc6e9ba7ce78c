// The compact JSON writer over the plug-in's output sink.
#ifndef GROUPER_PROTOCOL_JSONWRITER_H_
#define GROUPER_PROTOCOL_JSONWRITER_H_

#include <rapidjson/writer.h>

#include <string_view>

#include "protocol/FixedBufferStream.h"
#include "protocol/PooledJson.h"

namespace grouper {

// Its nesting stack lives in a pool; writers given a LocalJsonPool keep it off the heap.
using JsonWriter =
    rapidjson::Writer<FixedBufferStream, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonPoolAllocator>;

inline void WriteKey(JsonWriter& writer, std::string_view key) {
  writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

inline void WriteString(JsonWriter& writer, std::string_view text) {
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_JSONWRITER_H_
