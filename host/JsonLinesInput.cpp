#include "JsonLinesInput.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string_view>

namespace grouper::host {
namespace {

constexpr std::string_view kEpisodesPrefix = "Episodes";

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r") == std::string::npos;
}

std::string TextOf(const rapidjson::Value& object, const char* name) {
  auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return {};
  return {member->value.GetString(), member->value.GetStringLength()};
}

// The spell's "Id" and the "Id" of each element of the spell's episode arrays (every
// member whose name starts with "Episodes"), as the plug-in reads them.
void ReadIdentifiers(const rapidjson::Value& root, GroupingCall& call) {
  auto spell = root.FindMember("Spell");
  if (spell == root.MemberEnd() || !spell->value.IsObject()) return;
  call.spellId = TextOf(spell->value, "Id");
  for (const auto& member : spell->value.GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    if (name.substr(0, kEpisodesPrefix.size()) != kEpisodesPrefix || !member.value.IsArray()) {
      continue;
    }
    for (const rapidjson::Value& episode : member.value.GetArray()) {
      call.episodeIds.push_back(episode.IsObject() ? TextOf(episode, "Id") : std::string());
    }
  }
}

// RapidJSON's reason in the middle of a sentence: "missing a comma ... at character 17".
std::string ParseProblem(const rapidjson::Document& document) {
  std::string reason = rapidjson::GetParseError_En(document.GetParseError());
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z') {
    reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
  }
  return reason + " at character " + std::to_string(document.GetErrorOffset() + 1);
}

}  // namespace

bool JsonLinesInput::Next(InputRecord& record) {
  std::string text;
  while (std::getline(in_, text)) {
    ++line_;
    bytesRead_ += text.size() + 1;
    if (IsBlank(text)) continue;
    if (text.back() == '\r') text.pop_back();
    record = InputRecord{};
    record.line = line_;
    record.endOffset = bytesRead_;
    record.text = std::move(text);
    return true;
  }
  return false;
}

bool JsonLinesInput::Build(const InputRecord& record, GroupingCall& call,
                           std::string& fault) const {
  rapidjson::Document root;
  root.Parse(record.text.data(), record.text.size());
  if (root.HasParseError()) {
    fault = "the line is not valid JSON: " + ParseProblem(root);
    return false;
  }
  if (!root.IsObject()) {
    fault = "the line is not a JSON object";
    return false;
  }
  call.line = record.line;
  ReadIdentifiers(root, call);
  if (mode_.empty()) {
    if (!root.HasMember("Group")) {
      fault = "the request has no \"Group\" member (name its mode there or with --mode)";
      return false;
    }
    call.request = record.text;
    return true;
  }
  rapidjson::Value mode(mode_.c_str(), static_cast<rapidjson::SizeType>(mode_.size()),
                        root.GetAllocator());
  auto group = root.FindMember("Group");
  if (group != root.MemberEnd()) {
    group->value = mode;
  } else {
    root.AddMember("Group", mode, root.GetAllocator());
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  root.Accept(writer);
  call.request.assign(text.GetString(), text.GetSize());
  return true;
}

}  // namespace grouper::host
