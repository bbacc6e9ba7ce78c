/*
 * Streams the schema document straight into the caller's buffer, building no tree of it first.
 * WriteSchema writes the fixed header and hands each mode to WriteMode, which writes the mode's
 * plain members and then its three field lists. All helpers share one writer and rely on the
 * caller having opened the right container: those that begin with a key need an open object, those
 * that begin with an object need an open array. The order of the calls is the order of the
 * document.
 */
#include "protocol/SchemaWriter.h"

#include "protocol/FieldDefinition.h"
#include "protocol/JsonWriter.h"

namespace grouper {
namespace {

// Leaves the caller's object open, so that attributes can follow the two members.
void WriteNameAndType(JsonWriter& writer, std::string_view name, std::string_view type) {
  WriteKey(writer, "Name");
  WriteString(writer, name);
  WriteKey(writer, "Type");
  WriteString(writer, type);
}

// One input field: name, type and its attributes in this mode, as members.
void WriteInputField(JsonWriter& writer, const ModeDescription& mode, std::string_view field) {
  const FieldDefinition definition = DefineField(mode.attributeOverrides, field);
  writer.StartObject();
  WriteNameAndType(writer, definition.name, definition.type);
  // Attributes become members beside "Name" and "Type", with their values as text: the pair
  // required and true gives the string "true", not a JSON boolean.
  for (const FieldAttribute& attribute : definition.attributes) {
    WriteKey(writer, attribute.first);
    WriteString(writer, attribute.second);
  }
  writer.EndObject();
}

// "Id" is written by hand here, so the mode's overrides and the catalogue's attributes for it do
// not apply; a mode that also lists "Id" would publish it twice.
void WriteInputEpisodeFields(JsonWriter& writer, const ModeDescription& mode) {
  WriteKey(writer, "InputEpisodeFields");
  writer.StartArray();
  writer.StartObject();
  WriteNameAndType(writer, "Id", "string");
  WriteKey(writer, "required");
  WriteString(writer, "true");
  writer.EndObject();
  for (const std::string& field : *mode.inputEpisodeFields) WriteInputField(writer, mode, field);
  writer.EndArray();
}

// An output list: the fixed "Id" and "Errors" objects, then name and type per field.
void WriteOutputFields(JsonWriter& writer, std::string_view key, const FieldNames& fields) {
  WriteKey(writer, key);
  writer.StartArray();
  writer.StartObject();
  WriteNameAndType(writer, "Id", "string");
  writer.EndObject();
  writer.StartObject();
  WriteNameAndType(writer, "Errors", "errorarray");
  writer.EndObject();
  for (const std::string& field : fields) {
    writer.StartObject();
    WriteNameAndType(writer, field, TypeTextOf(field));
    writer.EndObject();
  }
  writer.EndArray();
}

// The three list pointers are followed without a check, so each must point to a list, if need be
// an empty one.
void WriteMode(JsonWriter& writer, const ModeDescription& mode) {
  writer.StartObject();
  WriteKey(writer, "Name");
  WriteString(writer, mode.name);
  WriteKey(writer, "Description");
  WriteString(writer, mode.description);
  WriteKey(writer, "MaxEpisodes");
  writer.Int(mode.maxEpisodes);
  WriteKey(writer, "HideSpellOutput");
  writer.Bool(mode.hideSpellOutput);
  WriteKey(writer, "InputSpellFields");
  // The only spell input is "Id", yet it goes into an array, which gives it the same shape as the
  // episode list.
  writer.StartArray();
  WriteInputField(writer, mode, "Id");
  writer.EndArray();
  WriteInputEpisodeFields(writer, mode);
  WriteOutputFields(writer, "OutputSpellFields", *mode.outputSpellFields);
  WriteOutputFields(writer, "OutputEpisodeFields", *mode.outputEpisodeFields);
  writer.EndObject();
}

}  // namespace

uint32_t WriteSchema(const std::vector<ModeDescription>& modes, char* buffer, uint32_t size) {
  FixedBufferStream stream(buffer, size);
  JsonWriter writer(stream);
  writer.StartObject();
  WriteKey(writer, "SchemaHeader");
  writer.StartObject();
  WriteKey(writer, "Format");
  WriteString(writer, "SpellEpisode");
  WriteKey(writer, "Version");
  WriteString(writer, "1.4");
  writer.EndObject();
  WriteKey(writer, "SpellEpisode");
  writer.StartObject();
  WriteKey(writer, "Modes");
  writer.StartArray();
  for (const ModeDescription& mode : modes) WriteMode(writer, mode);
  writer.EndArray();
  writer.EndObject();
  writer.EndObject();
  // Finish comes after the root object is closed, so that its count covers the whole document.
  return stream.Finish();
}

}  // namespace grouper
