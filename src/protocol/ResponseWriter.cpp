/*
 * Writes the members of a JSON answer from a grouped request, into a root object the caller has
 * already opened and closes itself. WriteResponseBody sends the spell's flag, errors, items and
 * trace first, then one object per episode through WriteEpisode. Each item passes through
 * WriteItem, which lets the catalogue's kind decide whether a text or a list is looked up. The
 * output lists choose the items shown, and a null list leaves out the request's extra items of
 * that part too.
 */
#include "protocol/ResponseWriter.h"

#include "protocol/QuotedItemNames.h"
#include "protocol/TraceJson.h"
#include "records/ItemNames.h"

namespace grouper {
namespace {

// A free-text error carries its whole sentence in `value`, so that sentence becomes the "Message",
// and "Value" and "Index" get the text of kNone. For any other code the message comes from
// MessageText and the error's own value and index are shown.
void WriteError(JsonWriter& writer, const GroupingError& error, Section part) {
  const bool freeText = error.code == MessageCode::kFreeText;
  writer.StartObject();
  writer.Member(R"("Field":)", error.field);
  writer.Member(R"("Message":)",
                freeText ? std::string_view(error.value) : MessageText(error.code));
  writer.Member(R"("Value":)",
                freeText ? MessageText(MessageCode::kNone) : std::string_view(error.value));
  writer.Member(R"("Index":)",
                freeText ? MessageText(MessageCode::kNone) : std::string_view(error.index));
  // The section is named only where it differs from the part that lists the error.
  const std::string_view section = SectionName(error.section);
  if (!section.empty() && section != SectionName(part)) writer.Member(R"("Section":)", section);
  writer.EndObject();
}

// Without errors the member is left out rather than written as an empty array.
void WriteErrors(JsonWriter& writer, const DataRecord& record, Section part) {
  if (record.errors().empty()) return;
  WriteKey(writer, "Errors");
  writer.StartArray();
  for (const GroupingError& error : record.errors()) WriteError(writer, error, part);
  writer.EndArray();
}

void WriteItems(JsonWriter& writer, const std::vector<ItemName>& items, const DataRecord& record) {
  for (const ItemName item : items) WriteItem(writer, item, record);
}

// The id, if held, the flag and the errors do not depend on `fields`.
void WriteEpisode(JsonWriter& writer, const DataRecord& episode,
                  const std::vector<ItemName>& extraEpisodeItems, const OutputFields& fields) {
  writer.StartObject();
  WriteItem(writer, items::kId, episode);
  writer.BoolMember(R"("Success":)", episode.grouped());
  WriteErrors(writer, episode, Section::kEpisode);
  if (fields.episode != nullptr) {
    WriteItems(writer, *fields.episode, episode);
    WriteItems(writer, extraEpisodeItems, episode);
  }
  if (const TraceSink* trace = episode.trace()) WriteTraceMember(writer, *trace);
  writer.EndObject();
}

}  // namespace

// The item is built with the catalogue's own name, not with the caller's `name`.
void WriteItem(JsonWriter& writer, std::string_view name, const DataRecord& record) {
  if (const std::optional<ItemId> id = FindItemId(name)) {
    WriteItem(writer, ItemName{SpecOf(*id).name, *id}, record);
  }
}

// An absent item yields no member, while one held with an empty text is still written.
void WriteItem(JsonWriter& writer, ItemName item, const DataRecord& record) {
  switch (SpecOf(item.id).kind) {
    case ItemKind::kSingle:
      if (const std::string* text = record.FindItem(item.id)) {
        writer.Member(QuotedItemName(item.id), *text);
      }
      break;
    case ItemKind::kList:
      if (const ItemList* list = record.FindList(item.id)) {
        writer.ArrayMember(QuotedItemName(item.id), *list);
      }
      break;
    case ItemKind::kNone:
      break;
  }
}

void WriteResponseBody(JsonWriter& writer, const GroupingRequest& request,
                       const RequestHeader& header, const OutputFields& fields) {
  writer.BoolMember(R"("Success":)", request.spell.grouped());
  WriteErrors(writer, request.spell, Section::kSpell);
  // The request's own extra items are looked up once for all its records.
  const std::vector<ItemName> extraEpisodeItems =
      fields.episode != nullptr ? ShownItems(header.extraEpisodeItems) : std::vector<ItemName>();
  // Id, errors and trace come from the spell's own record, the listed items from `result`, so a
  // null `result` must skip this block.
  if (fields.spell != nullptr && request.result != nullptr) {
    WriteItem(writer, items::kId, request.spell);
    WriteItems(writer, *fields.spell, *request.result);
    WriteItems(writer, ShownItems(header.extraSpellItems), *request.result);
  }
  if (const TraceSink* trace = request.spell.trace()) WriteTraceMember(writer, *trace);
  // Written even for a request without episodes, which gets an empty array.
  WriteKey(writer, "Episodes");
  writer.StartArray();
  for (const DataRecord& episode : request.episodes) {
    WriteEpisode(writer, episode, extraEpisodeItems, fields);
  }
  writer.EndArray();
}

}  // namespace grouper
