/*
 * Reads the plug-in's load report from JSON, refusing a document of the wrong shape as a whole but
 * passing over single entries that do not fit.
 */
#include "DataReport.h"

#include "JsonDocument.h"

namespace grouper::host {
namespace {

// Asks for the member first, because indexing a missing one is not allowed.
bool IsText(const JsonValue& object, const char* name) {
  return object.HasMember(name) && object[name].IsString();
}

}  // namespace

std::optional<DataReport> DataReport::Parse(std::string_view json, std::string& error) {
  JsonDocument root;
  root.Parse(json.data(), json.size());
  // The order matters: members are looked up only once the root is known to be an object, and
  // typed only once they are known to exist.
  if (root.HasParseError() || !root.IsObject() || !root.HasMember("damaged") ||
      !root["damaged"].IsBool() || !root.HasMember("defects") || !root["defects"].IsArray() ||
      !root.HasMember("files") || !root["files"].IsArray()) {
    error = "the plug-in's load report is not readable";
    return std::nullopt;
  }
  DataReport report;
  report.damaged = root["damaged"].GetBool();
  for (const JsonValue& defect : root["defects"].GetArray()) {
    if (defect.IsString())
      report.defects.emplace_back(defect.GetString(), defect.GetStringLength());
  }
  for (const JsonValue& file : root["files"].GetArray()) {
    if (!file.IsObject() || !IsText(file, "file") || !IsText(file, "text")) continue;
    // Joined as "file: text", with explicit lengths so that a NUL inside a string does not cut it.
    report.files.push_back(std::string(file["file"].GetString(), file["file"].GetStringLength()) +
                           ": " +
                           std::string(file["text"].GetString(), file["text"].GetStringLength()));
  }
  return report;
}

}  // namespace grouper::host
