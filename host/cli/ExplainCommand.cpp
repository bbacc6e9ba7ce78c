// The explain subcommand: groups one record of a JSON Lines file with a trace, or takes a
// line that is an answer with a trace already, and prints the trace as readable text.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <iostream>

#include "answer/JsonDocument.h"
#include "answer/TraceText.h"
#include "cli/Commands.h"
#include "plugin/HostSetup.h"

namespace grouper::host {
namespace {

// The text of line `wanted` of `path`, without its line feed and a CR before it.
std::string ReadLineOf(const std::string& path, uint64_t wanted) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw HostFailure("the input file " + path + " cannot be read");
  std::string text;
  uint64_t line = 0;
  while (std::getline(file, text)) {
    if (++line == wanted) {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      return text;
    }
  }
  throw HostFailure(path + " has " + std::to_string(line) + " lines, so no line " +
                    std::to_string(wanted));
}

// The request of `root` with "Trace": true and, when `mode` is set, that "Group".
std::string TracedRequest(JsonDocument& root, const std::string& mode) {
  auto& allocator = root.GetAllocator();
  root.RemoveMember("Trace");
  root.AddMember("Trace", true, allocator);
  if (!mode.empty()) {
    root.RemoveMember("Group");
    JsonValue group(mode.c_str(), static_cast<rapidjson::SizeType>(mode.size()), allocator);
    root.AddMember("Group", group, allocator);
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  root.Accept(writer);
  return std::string(text.GetString(), text.GetSize());
}

}  // namespace

int ExplainRecord(const HostOptions& options, const ExplainOptions& explain) {
  const std::string line = ReadLineOf(explain.input, explain.line);
  const std::string where = "line " + std::to_string(explain.line) + " of " + explain.input;
  JsonDocument root;
  root.Parse(line.data(), line.size());
  if (root.HasParseError() || !root.IsObject()) {
    throw HostFailure(where + " is not a JSON object");
  }
  // An answer carries its spell's items at the root and no "Spell".
  if (!root.HasMember("Spell") && HasTrace(root)) {
    std::cout << ReadableTrace(root);
    return kExitSuccess;
  }
  if (!root.HasMember("Spell"))
    throw HostFailure(where + " is neither a request nor a traced answer");
  if (explain.mode.empty() && !root.HasMember("Group")) {
    throw HostFailure(where + " has no \"Group\" member (name its mode there or with --mode)");
  }
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  Prepare(*plugin, options);
  std::string mode = explain.mode;
  if (!mode.empty()) {
    const ModeSchema* found = ReadSchema(*plugin).FindMode(mode);
    if (found == nullptr) throw HostFailure("the plug-in has no mode \"" + mode + "\"");
    mode = found->name;
  }
  const std::string request = TracedRequest(root, mode);
  std::vector<char> buffer;
  const std::string_view answer = plugin->Process(request.c_str(), buffer);
  JsonDocument parsed;
  parsed.Parse(answer.data(), answer.size());
  if (parsed.HasParseError() || !parsed.IsObject() || !HasTrace(parsed)) {
    throw HostFailure("the plug-in's answer to " + where +
                      " carries no trace: " + std::string(answer.substr(0, 200)));
  }
  std::cout << ReadableTrace(parsed) << std::flush;
  return kExitSuccess;
}

}  // namespace grouper::host
