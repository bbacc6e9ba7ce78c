#include "answer/TraceText.h"

#include <string_view>

#include "answer/AnswerNames.h"

namespace grouper::host {
namespace {

constexpr std::string_view kIndent = "  ";

const JsonValue* Member(const JsonValue& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto found = object.FindMember(name);
  return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string TextOf(const JsonValue& object, const char* name) {
  const JsonValue* value = Member(object, name);
  if (value == nullptr) return {};
  if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
  if (value->IsInt64()) return std::to_string(value->GetInt64());
  if (value->IsBool()) return value->GetBool() ? "true" : "false";
  return {};
}

bool FlagOf(const JsonValue& object, const char* name) {
  const JsonValue* value = Member(object, name);
  return value != nullptr && value->IsBool() && value->GetBool();
}

// The elements of an array member; none when it is missing or not an array.
template <typename Visit>
void ForEach(const JsonValue& object, const char* name, Visit visit) {
  const JsonValue* value = Member(object, name);
  if (value == nullptr || !value->IsArray()) return;
  for (const JsonValue& element : value->GetArray()) visit(element);
}

void Line(std::string& out, int depth, std::string_view text) {
  for (int i = 0; i < depth; ++i) out += kIndent;
  out += text;
  out += '\n';
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string HeldText(const JsonValue& object) { return FlagOf(object, "Held") ? "held" : "failed"; }

void WriteCondition(std::string& out, int depth, const JsonValue& condition) {
  std::string text = TextOf(condition, "Type");
  // A condition that always holds tests nothing.
  if (text == "True") {
    Line(out, depth, text + ": " + HeldText(condition));
    return;
  }
  const std::string item = TextOf(condition, "Item");
  if (!item.empty()) text += " " + item;
  text += " positions " + TextOf(condition, "From") + ".." + TextOf(condition, "To");
  const std::string list = TextOf(condition, "List");
  if (!list.empty()) text += " in " + list;
  if (Member(condition, "Threshold") != nullptr)
    text += ", threshold " + TextOf(condition, "Threshold");
  Line(out, depth, text + ": " + HeldText(condition));
}

void WriteRule(std::string& out, int depth, const JsonValue& rule) {
  std::string text;
  if (Member(rule, "Candidate") != nullptr) {
    text = "group " + TextOf(rule, names::kGroup) + " candidate " + TextOf(rule, "Candidate") +
           " (" + TextOf(rule, names::kHrg) + ") rule ";
  } else if (Member(rule, names::kGroup) != nullptr) {
    text = "group " + TextOf(rule, names::kGroup) + " trigger rule ";
  } else {
    text = "rule ";
  }
  const JsonValue* name = Member(rule, "Rule");
  text += name != nullptr && name->IsString() ? TextOf(rule, "Rule") : "(missing)";
  Line(out, depth, text + ": " + HeldText(rule));
  ForEach(rule, "Conditions",
          [&](const JsonValue& condition) { WriteCondition(out, depth + 1, condition); });
}

void WriteLookup(std::string& out, int depth, const JsonValue& lookup) {
  std::string text = "looked up " + Quoted(TextOf(lookup, "Key")) + " in " +
                     TextOf(lookup, "Grouping") + " / " + TextOf(lookup, names::kField);
  if (Member(lookup, "GateTriggerField") != nullptr) {
    text += " (gate: " + TextOf(lookup, "GateTriggerField");
    if (Member(lookup, "GateTriggerPos") != nullptr) {
      text += " at " + TextOf(lookup, "GateTriggerPos");
    }
    text += ")";
  }
  if (!FlagOf(lookup, "Entry")) {
    Line(out, depth, text + ": no entry");
    return;
  }
  Line(out, depth, text);
  ForEach(lookup, "Rules", [&](const JsonValue& rule) { WriteRule(out, depth + 1, rule); });
  const JsonValue* chosen = Member(lookup, "Chosen");
  if (chosen == nullptr || !chosen->IsObject()) {
    Line(out, depth + 1, "chose nothing: no group and candidate held");
    return;
  }
  std::string choice = "chose group " + TextOf(*chosen, names::kGroup) + " candidate " +
                       TextOf(*chosen, "Candidate") + ": " + TextOf(*chosen, names::kHrg);
  if (Member(*chosen, "Error") != nullptr) choice += " (error " + TextOf(*chosen, "Error") + ")";
  Line(out, depth + 1, choice);
}

std::string ValueText(const JsonValue& write) {
  const JsonValue* values = Member(write, "Values");
  if (values == nullptr || !values->IsArray()) return Quoted(TextOf(write, names::kValue));
  std::string text = "[";
  for (const JsonValue& value : values->GetArray()) {
    if (text.size() > 1) text += ", ";
    text += Quoted(value.IsString() ? std::string_view(value.GetString(), value.GetStringLength())
                                    : std::string_view());
  }
  return text + "]";
}

std::string ErrorText(const JsonValue& error) {
  std::string text = TextOf(error, names::kField) + ": " + TextOf(error, names::kMessage);
  const std::string value = TextOf(error, names::kValue);
  if (!value.empty()) text += " (value " + Quoted(value) + ")";
  const std::string index = TextOf(error, names::kIndex);
  if (!index.empty()) text += " at " + index;
  return text;
}

void WriteStep(std::string& out, int depth, int number, const JsonValue& step) {
  Line(out, depth, std::to_string(number) + ". " + TextOf(step, "Step"));
  ForEach(step, "Lookups", [&](const JsonValue& lookup) { WriteLookup(out, depth + 1, lookup); });
  ForEach(step, "Rules", [&](const JsonValue& rule) { WriteRule(out, depth + 1, rule); });
  ForEach(step, "Decisions", [&](const JsonValue& decision) {
    if (decision.IsString()) Line(out, depth + 1, std::string("decided: ") + decision.GetString());
  });
  ForEach(step, "Wrote", [&](const JsonValue& write) {
    Line(out, depth + 1, "wrote " + TextOf(write, "Item") + " = " + ValueText(write));
  });
  ForEach(step, "ErrorsAdded",
          [&](const JsonValue& error) { Line(out, depth + 1, "added error " + ErrorText(error)); });
  ForEach(step, "ErrorsRemoved", [&](const JsonValue& error) {
    Line(out, depth + 1, "removed error " + ErrorText(error));
  });
}

void WritePart(std::string& out, std::string heading, const JsonValue& part) {
  heading += ": Success " + TextOf(part, names::kSuccess);
  const std::string hrg = TextOf(part, names::kHrg);
  if (!hrg.empty()) heading += ", HRG " + hrg;
  Line(out, 0, heading);
  ForEach(part, names::kErrors,
          [&](const JsonValue& error) { Line(out, 1, "error " + ErrorText(error)); });
  const JsonValue* trace = Member(part, names::kTrace);
  if (trace == nullptr || !trace->IsArray() || trace->Empty()) {
    Line(out, 1, "(no steps traced)");
    return;
  }
  int number = 0;
  for (const JsonValue& step : trace->GetArray()) WriteStep(out, 1, ++number, step);
}

}  // namespace

bool HasTrace(const JsonValue& answer) {
  if (Member(answer, names::kTrace) != nullptr) return true;
  bool found = false;
  ForEach(answer, names::kEpisodes, [&](const JsonValue& episode) {
    if (Member(episode, names::kTrace) != nullptr) found = true;
  });
  return found;
}

std::string ReadableTrace(const JsonValue& answer) {
  std::string out;
  const std::string id = TextOf(answer, names::kId);
  WritePart(out, id.empty() ? "Spell" : "Spell " + id, answer);
  int number = 0;
  ForEach(answer, names::kEpisodes, [&](const JsonValue& episode) {
    ++number;
    const std::string episodeId = TextOf(episode, names::kId);
    std::string heading = "Episode " + std::to_string(number);
    if (!episodeId.empty()) heading += " (Id " + episodeId + ")";
    WritePart(out, heading, episode);
  });
  return out;
}

}  // namespace grouper::host
