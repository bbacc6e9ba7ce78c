/*
 * Writes one line for each grouped request, the answer as received or an error object built here,
 * and counts each in the run summary. LinesWritten goes the other way and measures how much of an
 * earlier output consists of whole lines.
 */
#include "jsonl/JsonLinesOutput.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "answer/AnswerCount.h"
#include "answer/AnswerNames.h"

namespace grouper::host {

// Reads to the end of `partial` in chunks; `bytes` holds the size of the chunks before the current
// one, which turns an index into an offset. For "{}\n{}\n{" it returns 2 and sets `completeBytes`
// to 6, leaving out the unfinished last line.
uint64_t LinesWritten(std::istream& partial, uint64_t& completeBytes) {
  uint64_t lines = 0;
  uint64_t bytes = 0;
  completeBytes = 0;
  char chunk[64 * 1024];
  for (;;) {
    const std::streamsize got = partial.rdbuf()->sgetn(chunk, sizeof chunk);
    if (got <= 0) break;
    for (std::streamsize i = 0; i < got; ++i) {
      if (chunk[i] != '\n') continue;
      ++lines;
      completeBytes = bytes + static_cast<uint64_t>(i) + 1;
    }
    bytes += static_cast<uint64_t>(got);
  }
  return lines;
}

std::string FaultMessage(uint64_t line, const std::string& fault) {
  return "line " + std::to_string(line) + ": " + fault;
}

std::unique_ptr<FormatScratch> JsonLinesOutput::NewScratch() const {
  return std::make_unique<AnswerScratch>();
}

void JsonLinesOutput::Format(const GroupingCall& call, std::string_view answer,
                             FormatScratch& scratch, std::string& out, RunSummary& summary) const {
  out.append(answer);
  out += '\n';
  summary.CountOutput(1);
  // Without counting, the answer is never parsed: the spell goes down as grouped, with no episode
  // counts.
  if (!countAnswers_) return summary.CountSpell(call.mode, Outcome::kGrouped, {});
  // The cast relies on `scratch` coming from NewScratch.
  Answer& reading = static_cast<AnswerScratch&>(scratch).answer;
  reading.Read(answer, noItems_);
  CountAnswer(reading, call.mode, call.episodeIds.size(), detail_, summary);
}

void JsonLinesOutput::Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                            RunSummary& summary) const {
  // The writer escapes control characters and adds no line breaks, so the object stays on one line
  // whatever the fault text holds.
  const std::string message = FaultMessage(call.line, fault);
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  writer.Key(names::kLine);
  writer.Uint64(call.line);
  writer.Key(names::kSuccess);
  writer.Bool(false);
  writer.Key(names::kErrors);
  writer.StartArray();
  writer.StartObject();
  writer.Key(names::kField);
  writer.String(kInputField);
  writer.Key(names::kMessage);
  writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
  writer.Key(names::kValue);
  writer.String("");
  writer.Key(names::kIndex);
  writer.String("");
  writer.EndObject();
  writer.EndArray();
  writer.Key(names::kEpisodes);
  writer.StartArray();
  writer.EndArray();
  writer.EndObject();

  out.append(text.GetString(), text.GetSize());
  out += '\n';
  summary.CountOutput(1);
  OutcomeCounts episodes;
  // Episodes are counted from the identifiers in `call`; when it has none, only the spell counts
  // as unreadable.
  episodes.Add(Outcome::kUnreadable, call.episodeIds.size());
  summary.CountSpell(call.mode, Outcome::kUnreadable, episodes);
}

}  // namespace grouper::host
