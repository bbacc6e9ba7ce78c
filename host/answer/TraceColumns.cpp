/*
 * Parses an answer into a JSON document and writes the "Trace" member of its root and of each
 * episode back out without added whitespace. A text that does not parse, or whose root is not an
 * object, gives empty traces.
 */
#include "answer/TraceColumns.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "answer/JsonDocument.h"

namespace grouper::host {
namespace {

std::string CompactTrace(const JsonValue& part) {
  if (!part.IsObject()) return {};
  const auto trace = part.FindMember("Trace");
  if (trace == part.MemberEnd()) return {};
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  trace->value.Accept(writer);
  return std::string(text.GetString(), text.GetSize());
}

}  // namespace

AnswerTraces ReadAnswerTraces(std::string_view answer) {
  AnswerTraces traces;
  JsonDocument root;
  root.Parse(answer.data(), answer.size());
  if (root.HasParseError() || !root.IsObject()) return traces;
  traces.spell = CompactTrace(root);
  const JsonValue& object = root;  // const iterators on both sides of the comparison
  const auto episodes = object.FindMember("Episodes");
  if (episodes == object.MemberEnd() || !episodes->value.IsArray()) return traces;
  for (const JsonValue& episode : episodes->value.GetArray()) {
    // An episode that has no trace, or is not an object, still adds "", which keeps entry i on
    // episode i.
    traces.episodes.push_back(CompactTrace(episode));
  }
  return traces;
}

}  // namespace grouper::host
