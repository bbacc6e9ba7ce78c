/*
 * Streams a load report into a string buffer as one compact JSON object, with keys in the order in
 * which they are written. The outer function writes the folder, the flags and the defects, then
 * hands each reference file with its result to WriteFile. Keys go out as ordinary strings, so each
 * must be followed at once by exactly one value.
 */
#include "plugin/LoadReportJson.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string_view>

#include "refdata/PrintableText.h"

namespace grouper {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is given explicitly, so the text needs no closing NUL, and a NUL inside it is escaped
// instead of ending it.
void Text(Writer& writer, std::string_view text) {
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void Member(Writer& writer, std::string_view name, std::string_view text) {
  Text(writer, name);
  Text(writer, text);
}

void Member(Writer& writer, std::string_view name, uint64_t number) {
  Text(writer, name);
  writer.Uint64(number);
}

// Takes the bytes that the UTF-8 check copies and keeps none.
struct DroppedBytes {
  void Put(char /*byte*/) {}
};

// Validate consumes one encoded character per call, so the loop ends at the byte count. A sequence
// cut off at the end fails: after a last byte 0xE9 the stream yields NUL, which is no continuation
// byte. Empty text passes.
bool IsUtf8(std::string_view text) {
  rapidjson::MemoryStream bytes(text.data(), text.size());
  DroppedBytes dropped;
  while (bytes.Tell() < text.size()) {
    if (!rapidjson::UTF8<>::Validate(bytes, dropped)) return false;
  }
  return true;
}

std::string_view ManifestName(ManifestState state) {
  switch (state) {
    case ManifestState::kAbsent:
      return "absent";
    case ManifestState::kRead:
      return "checked";
    case ManifestState::kUnreadable:
      return "unreadable";
  }
  return "";
}

// `checked`: the files were checked against a manifest of digests.
void WriteFile(Writer& writer, const ReferenceFile& file, const FileReport& report, bool checked) {
  writer.StartObject();
  Member(writer, "file", file.name);
  Member(writer, "bytes", report.bytes);
  Member(writer, "rows", report.rows);
  Member(writer, "end", ReadEndName(report.end));
  // Optional keys are left out, not written as zero, so a reader of the JSON must test for their
  // presence.
  if (report.endRow != 0) Member(writer, "row", report.endRow);
  if (report.end == ReadEnd::kWrongFieldCount) {
    Member(writer, "fields", report.endFields);
    Member(writer, "rowsAfter", report.rowsAfter);
  }
  if (!report.problem.empty()) Member(writer, "problem", report.problem);
  Text(writer, "tableEmpty");
  writer.Bool(report.tableEmpty);
  if (report.nonTextRows != 0) {
    Member(writer, "nonTextRows", report.nonTextRows);
    Member(writer, "firstNonTextRow", report.firstNonTextRow);
  }
  if (report.cutRow != 0) Member(writer, "cutRow", report.cutRow);
  if (checked) Member(writer, "digest", DigestCheckName(report.digest));
  Member(writer, "text", DescribeFile(file, report));
  writer.EndObject();
}

}  // namespace

std::string LoadReportJson(const LoadReport& report) {
  if (!report.attempted) return kNoLoadReportJson;
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  const std::vector<std::string> defects = report.Defects();
  writer.StartObject();
  // The folder is the host's own text; one that is not UTF-8 would make the document
  // unreadable, so it is then shown escaped.
  Member(writer, "folder", IsUtf8(report.folder) ? report.folder : PrintableText(report.folder));
  Text(writer, "loaded");
  writer.Bool(report.loaded);
  Text(writer, "damaged");
  // Taken from the list written next, so the flag is true exactly when the array has an entry.
  writer.Bool(!defects.empty());
  Text(writer, "defects");
  writer.StartArray();
  for (const std::string& defect : defects) Text(writer, defect);
  writer.EndArray();
  Text(writer, "files");
  writer.StartArray();
  // Names and results are paired by position alone, so report.files must keep the order of
  // kReferenceFiles.
  for (std::size_t index = 0; index < kReferenceFiles.size(); ++index) {
    WriteFile(writer, kReferenceFiles[index], report.files[index],
              report.manifest == ManifestState::kRead);
  }
  writer.EndArray();
  Member(writer, "manifest", ManifestName(report.manifest));
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace grouper
