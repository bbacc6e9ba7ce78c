#include "protocol/ResponseWriter.h"

#include "records/ItemNames.h"
#include "records/ItemTypeTable.h"

namespace grouper {
namespace {

void WriteError(JsonWriter& writer, const GroupingError& error, Section part) {
  const bool freeText = error.code == MessageCode::kFreeText;
  writer.StartObject();
  WriteKey(writer, "Field");
  WriteString(writer, error.field);
  WriteKey(writer, "Message");
  WriteString(writer, freeText ? std::string_view(error.value) : MessageText(error.code));
  WriteKey(writer, "Value");
  WriteString(writer, freeText ? MessageText(MessageCode::kNone) : std::string_view(error.value));
  WriteKey(writer, "Index");
  WriteString(writer, freeText ? MessageText(MessageCode::kNone) : std::string_view(error.index));
  // The section is named only where it differs from the part that lists the error.
  const std::string_view section = SectionName(error.section);
  if (!section.empty() && section != SectionName(static_cast<int32_t>(part))) {
    WriteKey(writer, "Section");
    WriteString(writer, section);
  }
  writer.EndObject();
}

void WriteErrors(JsonWriter& writer, const DataRecord& record, Section part) {
  if (record.errors().empty()) return;
  WriteKey(writer, "Errors");
  writer.StartArray();
  for (const GroupingError& error : record.errors()) WriteError(writer, error, part);
  writer.EndArray();
}

void WriteItems(JsonWriter& writer, const FieldNames& names, const DataRecord& record) {
  for (const std::string& name : names) WriteItem(writer, name, record);
}

void WriteEpisode(JsonWriter& writer, const DataRecord& episode, const RequestHeader& header,
                  const OutputFields& fields) {
  writer.StartObject();
  WriteItem(writer, items::kId, episode);
  WriteKey(writer, "Success");
  writer.Bool(episode.grouped());
  WriteErrors(writer, episode, Section::kEpisode);
  if (fields.episode != nullptr) {
    WriteItems(writer, *fields.episode, episode);
    WriteItems(writer, header.extraEpisodeItems, episode);
  }
  writer.EndObject();
}

}  // namespace

void WriteItem(JsonWriter& writer, std::string_view name, const DataRecord& record) {
  switch (KindOfItem(name)) {
    case ItemKind::kSingle:
      if (const std::string* text = record.FindItem(name)) {
        WriteKey(writer, name);
        WriteString(writer, *text);
      }
      break;
    case ItemKind::kList:
      if (const ItemList* list = record.FindList(name)) {
        WriteKey(writer, name);
        writer.StartArray();
        for (const std::string& text : *list) WriteString(writer, text);
        writer.EndArray();
      }
      break;
    case ItemKind::kNone:
      break;
  }
}

void WriteResponseBody(JsonWriter& writer, const GroupingRequest& request,
                       const RequestHeader& header, const OutputFields& fields) {
  WriteKey(writer, "Success");
  writer.Bool(request.spell.grouped());
  WriteErrors(writer, request.spell, Section::kSpell);
  if (fields.spell != nullptr && request.result != nullptr) {
    WriteItem(writer, items::kId, request.spell);
    WriteItems(writer, *fields.spell, *request.result);
    WriteItems(writer, header.extraSpellItems, *request.result);
  }
  WriteKey(writer, "Episodes");
  writer.StartArray();
  for (const DataRecord& episode : request.episodes) WriteEpisode(writer, episode, header, fields);
  writer.EndArray();
}

}  // namespace grouper
