/*
 * Turns the plug-in's JSON schema document into a list of modes with their field names, and
 * answers lookups on it. Parse walks to the array of modes and copies what it needs out of the
 * parsed document, which is gone when it returns. The field arrays of all modes feed one shared
 * set of list fields, so a field typed as a list in one mode counts as a list for the whole
 * schema.
 */
#include "plugin/Schema.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

namespace grouper::host {
namespace {

constexpr std::string_view kListType = "stringarray";

// Texts of different length compare unequal, since both ends are given. The casts matter because
// toupper is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// The view points into the parsed document and must be copied to outlive it. A missing member, one
// that is not a string and an empty string all give the same empty view.
std::string_view TextMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return {};
  auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return {};
  return {member->value.GetString(), member->value.GetStringLength()};
}

// The names of a field array, without the fixed "Id" and "Errors" entries; every list
// field seen is added to `listFields`.
std::vector<std::string> FieldNames(const rapidjson::Value& mode, const char* key,
                                    std::set<std::string, std::less<>>& listFields) {
  std::vector<std::string> names;
  auto member = mode.FindMember(key);
  if (member == mode.MemberEnd() || !member->value.IsArray()) return names;
  for (const rapidjson::Value& field : member->value.GetArray()) {
    const std::string_view name = TextMember(field, "Name");
    // An entry that is no object or has no name is passed over as well.
    if (name.empty() || name == "Id" || name == "Errors") continue;
    if (TextMember(field, "Type") == kListType) listFields.emplace(name);
    names.emplace_back(name);
  }
  return names;
}

}  // namespace

std::optional<Schema> Schema::Parse(std::string_view document, std::string& error) {
  rapidjson::Document root;
  root.Parse(document.data(), document.size());
  const rapidjson::Value* modes = nullptr;
  if (!root.HasParseError() && root.IsObject()) {
    const rapidjson::Value& object = root;  // const iterators on both sides of a comparison
    auto spellEpisode = object.FindMember("SpellEpisode");
    if (spellEpisode != object.MemberEnd() && spellEpisode->value.IsObject()) {
      auto found = spellEpisode->value.FindMember("Modes");
      if (found != spellEpisode->value.MemberEnd() && found->value.IsArray()) {
        modes = &found->value;
      }
    }
  }
  // Text that is not JSON and JSON of another shape both end here. An empty array of modes does
  // not: it gives a schema without modes.
  if (modes == nullptr) {
    error = "the plug-in's schema document has no list of modes";
    return std::nullopt;
  }
  Schema schema;
  for (const rapidjson::Value& mode : modes->GetArray()) {
    if (!mode.IsObject() || TextMember(mode, "Name").empty()) continue;
    ModeSchema entry;
    entry.name = TextMember(mode, "Name");
    entry.description = TextMember(mode, "Description");
    auto hide = mode.FindMember("HideSpellOutput");
    // Only an explicit false turns this off; a missing member or one of another type, such as 0,
    // counts as true.
    entry.hideSpellOutput =
        hide == mode.MemberEnd() || !hide->value.IsBool() || hide->value.GetBool();
    entry.inputEpisodeFields = FieldNames(mode, "InputEpisodeFields", schema.listFields_);
    entry.outputSpellFields = FieldNames(mode, "OutputSpellFields", schema.listFields_);
    entry.outputEpisodeFields = FieldNames(mode, "OutputEpisodeFields", schema.listFields_);
    schema.modes_.push_back(std::move(entry));
  }
  return schema;
}

// The exact pass covers all modes before case is ignored, so with "Abc" listed ahead of "ABC",
// asking for "ABC" finds the second and "abc" the first. The pointer refers into this Schema and
// is valid only while it lives.
const ModeSchema* Schema::FindMode(std::string_view name) const {
  for (const ModeSchema& mode : modes_) {
    if (mode.name == name) return &mode;
  }
  for (const ModeSchema& mode : modes_) {
    if (SameIgnoringCase(mode.name, name)) return &mode;
  }
  return nullptr;
}

std::string Schema::ModeNames() const {
  std::string names;
  for (const ModeSchema& mode : modes_) {
    if (!names.empty()) names += ", ";
    names += mode.name;
  }
  return names;
}

}  // namespace grouper::host
