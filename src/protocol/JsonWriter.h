// The compact JSON writer over the plug-in's output sink.
#ifndef GROUPER_PROTOCOL_JSONWRITER_H_
#define GROUPER_PROTOCOL_JSONWRITER_H_

#include <rapidjson/writer.h>

#include <string>
#include <string_view>

#include "protocol/FixedBufferStream.h"
#include "protocol/PooledJson.h"

namespace grouper {

// Writes `text` between quotation marks with the stock writer's escapes ('"', '\\' and
// the control characters), copying the runs between escapes whole.
void WriteQuotedText(FixedBufferStream& out, std::string_view text);
// Appends `text` to `out` between quotation marks with the same escapes.
void AppendQuotedText(std::string& out, std::string_view text);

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

  // A member whose name comes already quoted and followed by its colon ("\"HRG\":"), with
  // a string value, a boolean or an array of strings: the same bytes as the name and the value
  // written one by one. REQUIRES: an object is open and its next member is due.
  void Member(std::string_view quotedName, std::string_view text) {
    StartMember(quotedName);
    WriteQuotedText(*os_, text);
  }
  void BoolMember(std::string_view quotedName, bool value) {
    StartMember(quotedName);
    if (value) {
      os_->Write("true", 4);
    } else {
      os_->Write("false", 5);
    }
  }
  template <typename Texts>
  void ArrayMember(std::string_view quotedName, const Texts& texts) {
    StartMember(quotedName);
    os_->Put('[');
    bool first = true;
    for (const auto& text : texts) {
      if (!first) os_->Put(',');
      first = false;
      WriteQuotedText(*os_, text);
    }
    os_->Put(']');
  }

 private:
  // What the stock writer does for a name and a value in an object: a comma before every
  // member but the first, and both counted.
  void StartMember(std::string_view quotedName) {
    Level* const level = level_stack_.template Top<Level>();
    if (level->valueCount > 0) os_->Put(',');
    level->valueCount += 2;
    os_->Write(quotedName.data(), quotedName.size());
  }
};

inline void WriteKey(JsonWriter& writer, std::string_view key) { writer.Text(key); }

inline void WriteString(JsonWriter& writer, std::string_view text) { writer.Text(text); }

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_JSONWRITER_H_
