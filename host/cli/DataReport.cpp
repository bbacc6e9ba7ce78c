/*
 * Turns the plug-in's JSON load report into a DataReport. Parse checks the shape of the whole
 * document before it copies anything, so a missing or mistyped top-level member costs the caller
 * the report, while an odd entry inside one of the two arrays is only left out.
 */
#include "cli/DataReport.h"

#include "answer/JsonDocument.h"

namespace grouper::host {
namespace {

bool IsText(const JsonValue& object, const char* name) {
  return object.HasMember(name) && object[name].IsString();
}

bool IsBool(const JsonValue& object, const char* name) {
  return object.HasMember(name) && object[name].IsBool();
}

}  // namespace

std::optional<DataReport> DataReport::Parse(std::string_view json, std::string& error) {
  JsonDocument root;
  root.Parse(json.data(), json.size());
  if (root.HasParseError() || !root.IsObject() || !IsBool(root, "loaded") ||
      !IsBool(root, "damaged") || !root.HasMember("defects") || !root["defects"].IsArray() ||
      !root.HasMember("files") || !root["files"].IsArray()) {
    error = "the plug-in's load report is not readable";
    return std::nullopt;
  }
  DataReport report;
  report.loaded = root["loaded"].GetBool();
  report.damaged = root["damaged"].GetBool();
  for (const JsonValue& defect : root["defects"].GetArray()) {
    if (defect.IsString())
      report.defects.emplace_back(defect.GetString(), defect.GetStringLength());
  }
  for (const JsonValue& file : root["files"].GetArray()) {
    // The kind of the entry is tested first because IsText looks up members, which needs an
    // object. An entry with "file" "A" and "text" "2 rows" becomes "A: 2 rows".
    if (!file.IsObject() || !IsText(file, "file") || !IsText(file, "text")) continue;
    report.files.push_back(std::string(file["file"].GetString(), file["file"].GetStringLength()) +
                           ": " +
                           std::string(file["text"].GetString(), file["text"].GetStringLength()));
  }
  return report;
}

}  // namespace grouper::host
