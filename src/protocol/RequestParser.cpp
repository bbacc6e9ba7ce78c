#include "protocol/RequestParser.h"

#include <rapidjson/document.h>

#include <string_view>

#include "protocol/PooledJson.h"
#include "records/NumberText.h"

namespace grouper {
namespace {

using Value = PooledDocument::ValueType;

// Room for the values and the parse stack of an ordinary request (a spell of a few dozen
// episodes); a larger one spills into the heap.
constexpr std::size_t kValuePoolBytes = 16 * 1024;
constexpr std::size_t kStackPoolBytes = 2 * 1024;

// Texts are taken up to their first NUL character.
std::string_view TextOf(const Value& value) { return std::string_view(value.GetString()); }

bool IsEpisodesMember(std::string_view name) { return name.substr(0, 8) == "Episodes"; }

// Applies the value rules to one member: strings replace, arrays append their strings,
// everything else is ignored.
void ApplyMember(std::string_view name, const Value& value, DataRecord& record) {
  if (value.IsString()) {
    record.SetItem(name, TextOf(value));
  } else if (value.IsArray()) {
    ItemList& list = record.List(name);
    for (const Value& element : value.GetArray()) {
      if (element.IsString()) list.emplace_back(TextOf(element));
    }
  }
}

void FillRecord(const Value& object, DataRecord& record) {
  for (const auto& member : object.GetObject()) {
    ApplyMember(TextOf(member.name), member.value, record);
  }
}

// Each element becomes one episode record. An element that is not an object still gets
// an (empty) record, so that the response's episodes stay aligned with the host's array.
void ReadEpisodes(std::string_view name, const Value& array, GroupingRequest& request,
                  RequestHeader& header) {
  rapidjson::SizeType position = 0;
  for (const Value& element : array.GetArray()) {
    request.episodes.emplace_back();
    if (element.IsObject()) {
      FillRecord(element, request.episodes.back());
    } else {
      header.faults.push_back("Spell member \"" + std::string(name) + "\" element " +
                              std::to_string(position) + " is not an object");
    }
    ++position;
  }
}

void ReadSpell(const Value& spell, GroupingRequest& request, RequestHeader& header) {
  for (const auto& member : spell.GetObject()) {
    const std::string_view name = TextOf(member.name);
    if (!IsEpisodesMember(name)) {
      ApplyMember(name, member.value, request.spell);
    } else if (member.value.IsArray()) {
      ReadEpisodes(name, member.value, request, header);
    } else {
      header.faults.push_back("Spell member \"" + std::string(name) + "\" is not an array");
    }
  }
}

FieldNames StringElements(const Value& root, const char* name) {
  FieldNames names;
  auto found = root.FindMember(name);
  if (found != root.MemberEnd() && found->value.IsArray()) {
    for (const Value& element : found->value.GetArray()) {
      if (element.IsString()) names.emplace_back(TextOf(element));
    }
  }
  return names;
}

std::optional<int64_t> ReadMaxErrors(const Value& root) {
  auto found = root.FindMember("MaxErrors");
  if (found == root.MemberEnd()) return std::nullopt;
  if (found->value.IsString()) return ReadLenientInteger(TextOf(found->value));
  if (found->value.IsInt64()) return found->value.GetInt64();
  return std::nullopt;
}

}  // namespace

ParseOutcome ParseRequest(const char* text, GroupingRequest& request, RequestHeader& header) {
  if (text == nullptr) return ParseOutcome::kNotARequest;
  LocalJsonPool<kValuePoolBytes> values;
  LocalJsonPool<kStackPoolBytes> stack;
  PooledDocument document(values.allocator(), kStackPoolBytes / 2, stack.allocator());
  // The iterative parser keeps deeply nested input from exhausting the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text);
  if (document.HasParseError() || !document.IsObject()) return ParseOutcome::kNotARequest;
  const Value& root = document;
  auto group = root.FindMember("Group");
  if (group == root.MemberEnd()) return ParseOutcome::kNotARequest;

  if (group->value.IsString()) {
    header.group = TextOf(group->value);
  } else {
    header.faults.emplace_back("Group must be a string naming the grouping method");
  }
  header.maxErrors = ReadMaxErrors(root);

  auto spell = root.FindMember("Spell");
  if (spell == root.MemberEnd()) {
    header.faults.emplace_back("Spell is missing");
  } else if (!spell->value.IsObject()) {
    header.faults.emplace_back("Spell must be an object");
  } else {
    ReadSpell(spell->value, request, header);
  }
  header.extraSpellItems = StringElements(root, "ExtraSpellItems");
  header.extraEpisodeItems = StringElements(root, "ExtraEpisodeItems");
  return ParseOutcome::kParsed;
}

}  // namespace grouper
