/*
 * Writes one line per record, either the plug-in's answer unchanged or a JSON object built here
 * for an input fault, and returns the facts to be counted for that record. Format and Fault only
 * append to `out`, so the lines of many records can gather in one buffer.
 */
#include "JsonLinesOutput.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Answer.h"

namespace grouper::host {

std::string FaultMessage(uint64_t line, const std::string& fault) {
  return "line " + std::to_string(line) + ": " + fault;
}

RecordFacts JsonLinesOutput::Format(const GroupingCall& /*call*/, std::string_view answer,
                                    std::string& out) const {
  out.append(answer);
  out += '\n';
  RecordFacts facts;
  facts.records = 1;
  // Without counting, the answer is not parsed and only the record itself is reported.
  if (!countFacts_) return facts;

  static const std::vector<std::string> kCounted = {"HRG"};
  const Answer parsed(answer, kCounted);
  const AnswerPart& spell = parsed.spell();
  facts.grouped = spell.success ? 1 : 0;
  facts.errors = spell.ErrorKinds();
  bool errors = spell.hasErrors();
  const std::string spellHrg = spell.Item("HRG");
  if (!spellHrg.empty()) facts.hrgs.push_back(spellHrg);
  for (std::size_t i = 0; i < parsed.episodeCount(); ++i) {
    const AnswerPart& episode = parsed.episode(i);
    errors = errors || episode.hasErrors();
    for (std::string& kind : episode.ErrorKinds()) facts.errors.push_back(std::move(kind));
    const std::string hrg = episode.Item("HRG");
    // Episode HRGs count only when the spell has none: a spell with "A" and episodes with "B" and
    // "C" gives just "A"; without the "A" it gives "B" and "C".
    if (spellHrg.empty() && !hrg.empty()) facts.hrgs.push_back(hrg);
  }
  // A record counts once here, however many errors its spell and episodes hold.
  facts.withErrors = errors ? 1 : 0;
  return facts;
}

RecordFacts JsonLinesOutput::Fault(const GroupingCall& call, const std::string& fault,
                                   std::string& out) const {
  const std::string message = FaultMessage(call.line, fault);
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  writer.Key("Line");
  writer.Uint64(call.line);
  writer.Key("Success");
  writer.Bool(false);
  writer.Key("Errors");
  writer.StartArray();
  writer.StartObject();
  writer.Key("Field");
  writer.String(kInputField);
  writer.Key("Message");
  // The Writer escapes quotes and control characters, so a fault that quotes its input still
  // leaves the object on one line.
  writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
  writer.Key("Value");
  writer.String("");
  writer.Key("Index");
  writer.String("");
  writer.EndObject();
  writer.EndArray();
  writer.Key("Episodes");
  writer.StartArray();
  writer.EndArray();
  writer.EndObject();

  out.append(text.GetString(), text.GetSize());
  out += '\n';
  RecordFacts facts;
  facts.records = 1;
  facts.withErrors = 1;
  facts.unreadable = 1;
  return facts;
}

}  // namespace grouper::host
