// The example requests of examples/ are what the documentation groups: each is a request of
// its file's mode whose episodes carry only fields that the mode reads, in the types that the
// schema announces, so that no example loses an item to a misspelt name.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Field name -> schema type ("string", "stringarray") of one mode's input episode fields.
using FieldTypes = std::map<std::string, std::string>;

std::map<std::string, FieldTypes> InputEpisodeFieldsByMode(const std::string& schema) {
  std::map<std::string, FieldTypes> modes;
  rapidjson::Document document;
  document.Parse(schema.c_str());
  if (document.HasParseError() || !document.IsObject()) return modes;
  for (const auto& mode : document["SpellEpisode"]["Modes"].GetArray()) {
    FieldTypes& fields = modes[mode["Name"].GetString()];
    for (const auto& field : mode["InputEpisodeFields"].GetArray()) {
      fields[field["Name"].GetString()] = field["Type"].GetString();
    }
  }
  return modes;
}

bool IsStringArray(const rapidjson::Value& value) {
  return value.IsArray() && std::all_of(value.Begin(), value.End(),
                                        [](const rapidjson::Value& v) { return v.IsString(); });
}

// What is wrong with one example line, or "" when it is a good request of `mode`.
std::string ExampleProblem(const std::string& line, const std::string& mode,
                           const FieldTypes& fields) {
  rapidjson::Document request;
  request.Parse(line.c_str());
  if (request.HasParseError() || !request.IsObject()) return "not a JSON object";
  if (!request.HasMember("Group") || request["Group"] != mode.c_str())
    return "Group is not " + mode;
  if (!request.HasMember("Spell") || !request["Spell"].IsObject()) return "no Spell object";
  const auto& spell = request["Spell"];
  if (!spell.HasMember("Id") || !spell["Id"].IsString()) return "the spell has no Id";
  if (!spell.HasMember("Episodes") || !spell["Episodes"].IsArray() || spell["Episodes"].Empty()) {
    return "no episodes";
  }
  for (const auto& episode : spell["Episodes"].GetArray()) {
    if (!episode.IsObject()) return "an episode is not an object";
    for (const auto& member : episode.GetObject()) {
      const std::string name = member.name.GetString();
      const auto field = fields.find(name);
      if (field == fields.end()) return "the mode does not read " + name;
      const bool typed =
          field->second == "stringarray" ? IsStringArray(member.value) : member.value.IsString();
      if (!typed) return name + " is not a " + field->second;
    }
  }
  return "";
}

TEST(SampleDataExamples, AreRequestsOfTheirModes) {
  PluginLibrary plugin;
  ASSERT_TRUE(PrepareSampleData(plugin));
  const auto modes = InputEpisodeFieldsByMode(plugin.Schema());
  ASSERT_EQ(modes.size(), 7u);
  for (const auto& [mode, fields] : modes) {
    std::string file = mode;
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    file = std::string(GROUPER_SOURCE_DIR) + "/examples/" + file + ".jsonl";
    SCOPED_TRACE(file);
    std::ifstream in(file);
    ASSERT_TRUE(in) << "every mode has an examples file";
    std::set<std::string> lines;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      EXPECT_EQ(ExampleProblem(line, mode, fields), "") << "line " << number;
      EXPECT_TRUE(lines.insert(line).second) << "line " << number << " repeats an earlier one";
    }
    EXPECT_GE(number, 5) << "a handful of examples per mode";
  }
}

}  // namespace
}  // namespace grouper::testing
