// The compact JSON writer over the plug-in's output sink.
#ifndef GROUPER_PROTOCOL_JSONWRITER_H_
#define GROUPER_PROTOCOL_JSONWRITER_H_

#include <rapidjson/writer.h>

#include <string_view>

#include "protocol/FixedBufferStream.h"
#include "protocol/PooledJson.h"

namespace grouper {

// Writes `text` between quotation marks with the stock writer's escapes ('"', '\\' and
// the control characters), copying the runs between escapes whole.
void WriteQuotedText(FixedBufferStream& out, std::string_view text);

// RapidJSON's writer with a faster path for texts, which make up most of an answer: the
// same bytes as its own character-by-character String. Its nesting stack lives in a pool;
// writers given a LocalJsonPool keep it off the heap.
class JsonWriter : public rapidjson::Writer<FixedBufferStream, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                            JsonPoolAllocator> {
 public:
  using Writer::Writer;

  // A member name or a string value.
  void Text(std::string_view text) {
    Prefix(rapidjson::kStringType);
    WriteQuotedText(*os_, text);
    EndValue(true);
  }
};

inline void WriteKey(JsonWriter& writer, std::string_view key) { writer.Text(key); }

inline void WriteString(JsonWriter& writer, std::string_view text) { writer.Text(text); }

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_JSONWRITER_H_
