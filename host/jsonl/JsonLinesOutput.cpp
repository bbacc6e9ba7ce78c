#include "jsonl/JsonLinesOutput.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "answer/AnswerScan.h"

namespace grouper::host {

std::string FaultMessage(uint64_t line, const std::string& fault) {
  return "line " + std::to_string(line) + ": " + fault;
}

void JsonLinesOutput::Format(const GroupingCall& /*call*/, std::string_view answer,
                             std::string& out, RunSummary& summary) const {
  out.append(answer);
  out += '\n';
  if (countAnswers_) {
    CountAnswer(answer, summary);
  } else {
    summary.AddRecords(1, 0, 0, 0);
  }
}

void JsonLinesOutput::Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                            RunSummary& summary) const {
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
  summary.AddRecords(1, 0, 1, 1);
}

}  // namespace grouper::host
