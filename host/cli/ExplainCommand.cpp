// The explain subcommand: finds one record of a JSON Lines or CSV input (a file or standard
// input) by its line or its Id, groups it with a trace, or takes a line that is an answer
// with a trace already, and prints the trace as readable text. The request is handled as a
// document (to find a line by Id, set "Trace" and replace "Group"); an answer is read once,
// with its traces kept, by the host's one reading of answers.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>

#include "answer/Answer.h"
#include "answer/AnswerNames.h"
#include "answer/JsonDocument.h"
#include "answer/TraceText.h"
#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/UnavailableModes.h"
#include "csv/CsvInput.h"
#include "plugin/HostSetup.h"

namespace grouper::host {
namespace {

// The record a user asked for: by the line it is on, or by its spell's or an episode's Id.
struct Wanted {
  uint64_t line = 0;  // used when `id` is empty; 0 for the first record
  std::string id;
  std::string source;  // the input as messages name it

  // "line 3 of in.jsonl".
  std::string Where(uint64_t at) const { return "line " + std::to_string(at) + " of " + source; }
  std::string NotFound(uint64_t lines) const {
    if (!id.empty()) return "no record of " + source + " has the Id \"" + id + "\"";
    return source + " has " + std::to_string(lines) + " lines, so no line " + std::to_string(line);
  }
};

std::string_view TextOf(const JsonValue& object, const char* name) {
  if (!object.IsObject()) return {};
  const auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return {};
  return {member->value.GetString(), member->value.GetStringLength()};
}

// Whether the part (a request's "Spell", an answer's root) or one of its episodes has `id`.
bool PartHasId(const JsonValue& part, const std::string& id) {
  if (!part.IsObject()) return false;
  if (TextOf(part, names::kId) == id) return true;
  const auto episodes = part.FindMember(names::kEpisodes);
  if (episodes == part.MemberEnd() || !episodes->value.IsArray()) return false;
  const auto& list = episodes->value.GetArray();
  return std::any_of(list.begin(), list.end(),
                     [&id](const JsonValue& episode) { return TextOf(episode, names::kId) == id; });
}

bool LineHasId(const JsonDocument& root, const std::string& id) {
  if (!root.IsObject()) return false;
  const auto spell = root.FindMember(names::kSpell);
  return spell != root.MemberEnd() ? PartHasId(spell->value, id) : PartHasId(root, id);
}

// The line of JSON Lines `in` that `wanted` names, as `text` and parsed into `root`; its
// number.
uint64_t FindJsonLine(std::istream& in, const Wanted& wanted, std::string& text,
                      JsonDocument& root) {
  uint64_t line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (wanted.id.empty() && line != std::max<uint64_t>(wanted.line, 1)) continue;
    root.Parse(text.data(), text.size());
    if (wanted.id.empty()) {
      if (root.HasParseError() || !root.IsObject()) {
        throw HostFailure(wanted.Where(line) + " is not a JSON object");
      }
      return line;
    }
    if (!root.HasParseError() && LineHasId(root, wanted.id)) return line;
  }
  if (in.bad()) throw HostFailure("reading " + wanted.source + " failed before its end");
  throw HostFailure(wanted.NotFound(line));
}

// The request of `root` with "Trace": true and, when `mode` is set, that "Group".
std::string TracedRequest(JsonDocument& root, const std::string& mode) {
  auto& allocator = root.GetAllocator();
  root.RemoveMember(names::kTrace);
  root.AddMember(names::kTrace, true, allocator);
  if (!mode.empty()) {
    root.RemoveMember(names::kGroup);
    JsonValue group(mode.c_str(), static_cast<rapidjson::SizeType>(mode.size()), allocator);
    root.AddMember(names::kGroup, group, allocator);
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  root.Accept(writer);
  return std::string(text.GetString(), text.GetSize());
}

// Groups `request` with its trace and prints the trace; the exit status.
int ExplainRequest(const Plugin& plugin, const ModeReadiness& readiness, JsonDocument& request,
                   const std::string& mode, const std::string& where) {
  const std::string traced = TracedRequest(request, mode);
  std::vector<char> buffer;
  const std::string_view text = plugin.Process(traced.c_str(), buffer);
  const Answer answer(text, {}, true);
  if (!answer.valid() || !HasTrace(answer)) {
    throw HostFailure("the plug-in's answer to " + where +
                      " carries no trace: " + std::string(text.substr(0, 200)));
  }
  std::cout << ReadableTrace(answer) << std::flush;
  const ModeState* state = readiness.Find(TextOf(request, names::kGroup));
  return state != nullptr && !state->initialised ? kExitIncomplete : kExitSuccess;
}

int ExplainJsonLines(const HostOptions& options, const ExplainOptions& explain, std::istream& in,
                     const Wanted& wanted) {
  std::string text;
  JsonDocument root;
  const std::string where = wanted.Where(FindJsonLine(in, wanted, text, root));
  // An answer carries its spell's items at the root and no "Spell".
  if (!root.HasMember(names::kSpell)) {
    const Answer answer(text, {}, true);
    if (!HasTrace(answer)) throw HostFailure(where + " is neither a request nor a traced answer");
    std::cout << ReadableTrace(answer);
    return kExitSuccess;
  }
  if (explain.mode.empty() && !root.HasMember(names::kGroup)) {
    throw HostFailure(where + " has no \"Group\" member (name its mode there or with --mode)");
  }
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  const ModeReadiness readiness = Prepare(*plugin, options);
  WarnOfUnavailableModes(readiness, std::cerr);
  const std::string mode =
      explain.mode.empty() ? std::string() : KnownMode(ReadSchema(*plugin), explain.mode).name;
  return ExplainRequest(*plugin, readiness, root, mode, where);
}

// Whether the spell read into `call` is the one `wanted` names; `end` is the line after it.
bool IsWantedSpell(const Wanted& wanted, uint64_t first, uint64_t end, const GroupingCall& call) {
  if (wanted.id.empty()) return wanted.line == 0 || (first <= wanted.line && wanted.line < end);
  return call.spellId == wanted.id || std::find(call.episodeIds.begin(), call.episodeIds.end(),
                                                wanted.id) != call.episodeIds.end();
}

int ExplainCsv(const HostOptions& options, const ExplainOptions& explain, std::istream& in,
               const Wanted& wanted) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  const ModeReadiness readiness = Prepare(*plugin, options);
  const Schema schema = ReadSchema(*plugin);
  const ModeSchema& mode = RequiredMode(schema, explain.mode, "CSV input");
  RefuseCsvOfUnavailableMode(readiness, mode.name);
  WarnOfUnavailableModes(readiness, std::cerr);
  CsvSettings settings;
  if (!explain.delimiter.empty()) settings.delimiter = DelimiterOf(explain.delimiter);
  std::string error;
  const std::unique_ptr<CsvInput> csv = CsvInput::Open(in, schema, mode, settings, error);
  if (csv == nullptr) throw HostFailure(wanted.source + ": " + error);
  if (wanted.id.empty() && wanted.line == 1) {
    throw HostFailure("line 1 of " + wanted.source + " is the header; its records start at line 2");
  }
  InputRecord record;
  std::string store;
  uint64_t lines = 1;  // the header's
  for (; csv->Next(record, store); store.clear()) {
    const uint64_t end = record.line + std::max<std::size_t>(csv->RowCount(record), 1);
    lines = end - 1;
    GroupingCall call;
    std::string fault = record.fault;
    const bool built = fault.empty() && csv->Build(record, call, fault);
    if (!IsWantedSpell(wanted, record.line, end, call)) continue;
    const std::string where = wanted.Where(record.line);
    if (!built) throw HostFailure(where + " cannot be grouped: " + fault);
    JsonDocument request;
    request.Parse(call.request());
    return ExplainRequest(*plugin, readiness, request, "", where);
  }
  if (in.bad()) throw HostFailure("reading " + wanted.source + " failed before its end");
  throw HostFailure(wanted.NotFound(lines));
}

}  // namespace

int ExplainRecord(const HostOptions& options, const ExplainOptions& explain) {
  std::ifstream file;
  if (!IsStandardStream(explain.input)) file = OpenInput(explain.input);
  std::istream& in = IsStandardStream(explain.input) ? std::cin : file;
  const Wanted wanted{explain.line, explain.id,
                      IsStandardStream(explain.input) ? "standard input" : explain.input};
  std::string format = explain.inputFormat;
  if (format.empty()) format = FormatOfName(explain.input);
  if (format.empty()) format = FormatOfContent(in);
  return format == kCsv ? ExplainCsv(options, explain, in, wanted)
                        : ExplainJsonLines(options, explain, in, wanted);
}

}  // namespace grouper::host
