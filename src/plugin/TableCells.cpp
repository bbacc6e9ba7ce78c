/*
 * Turns a spell's parsed answer into output cells, one per output column for each of the spell's
 * rows. WriteRows walks the columns in the plan's order, while Item, Trace and Text append to the
 * column they are given. Nothing stores a row number: cells line up only because each row writes
 * each column exactly once, with an absent cell where there is no value.
 */
#include "plugin/TableCells.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "protocol/ReadableError.h"

namespace grouper {
namespace {

constexpr char kErrorSeparator[] = "; ";

using JsonValue = rapidjson::Value;

// Null covers both a part that is not an object and a missing name; the type test comes first
// because FindMember requires an object.
const JsonValue* Member(const JsonValue& part, const char* name) {
  if (!part.IsObject()) return nullptr;
  const auto found = part.FindMember(name);
  return found == part.MemberEnd() ? nullptr : &found->value;
}

// The view points into the parsed answer, so it must be used before that document is parsed again.
std::string_view TextOf(const JsonValue* value) {
  if (value == nullptr || !value->IsString()) return {};
  return std::string_view(value->GetString(), value->GetStringLength());
}

// The part's errors in readable form, as the host's CSV output writes them: an entry of a
// list read from numbered columns is named by its column, without its index.
void AppendErrors(const TablePlan& plan, const JsonValue& part, std::string& out) {
  const JsonValue* errors = Member(part, "Errors");
  if (errors == nullptr || !errors->IsArray()) return;
  for (const JsonValue& error : errors->GetArray()) {
    if (!error.IsObject()) continue;
    // The test is on the whole text, so episode errors also get a separator after spell errors
    // already copied into it.
    if (!out.empty()) out += kErrorSeparator;
    ErrorParts parts{TextOf(Member(error, "Field")), TextOf(Member(error, "Message")),
                     TextOf(Member(error, "Value")), TextOf(Member(error, "Index"))};
    if (const std::string* column = plan.UserColumn(parts.field, parts.index)) {
      parts.field = *column;
      parts.index = {};
    }
    AppendReadableError(out, parts);
  }
}

// A missing or non-boolean Success counts as failure.
bool Succeeded(const JsonValue& part) {
  const JsonValue* success = Member(part, "Success");
  return success != nullptr && success->IsTrue();
}

}  // namespace

void TableCells::Text(std::size_t column, std::string_view text, bool present) {
  // The NUL ends the cell even when it is absent: HD followed by an absent cell leaves HD, NUL,
  // NUL in texts and 1, 0 in present.
  columns_[column].texts.append(text);
  columns_[column].texts.push_back('\0');
  columns_[column].present.push_back(present ? '\1' : '\0');
}

// The part's item `field`: a text, or a list joined with ";"; absent otherwise.
void TableCells::Item(std::size_t column, const JsonValue& part, const std::string& field,
                      std::string& joined) {
  const JsonValue* value = Member(part, field.c_str());
  if (value != nullptr && value->IsArray()) {
    joined.clear();
    bool first = true;
    for (const JsonValue& entry : value->GetArray()) {
      if (!entry.IsString()) continue;
      // A flag rather than a test for empty text keeps the place of an empty first code: the list
      // "", "B" becomes ";B".
      if (!first) joined.push_back(';');
      joined.append(entry.GetString(), entry.GetStringLength());
      first = false;
    }
    Text(column, joined, true);
    return;
  }
  Text(column, TextOf(value), value != nullptr && value->IsString());
}

// The part's trace as compact JSON; absent when it has none.
void TableCells::Trace(std::size_t column, const JsonValue& part) {
  const JsonValue* trace = Member(part, "Trace");
  if (trace == nullptr) {
    Text(column, {}, false);
    return;
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  trace->Accept(writer);
  Text(column, std::string_view(text.GetString(), text.GetSize()), true);
}

void TableCells::WriteRows(const TablePlan& plan, const JsonValue& spell, uint32_t rows,
                           CellScratch& scratch) {
  static const JsonValue kNone(rapidjson::kObjectType);
  const JsonValue* episodes = Member(spell, "Episodes");
  std::string& spellErrors = scratch.spellErrors;
  spellErrors.clear();
  AppendErrors(plan, spell, spellErrors);
  const bool spellSucceeded = Succeeded(spell);
  for (uint32_t i = 0; i < rows; ++i) {
    // A row without an episode object reads the empty object, so it still gets its cells, absent
    // or failed, and the later rows stay aligned.
    const JsonValue& episode = episodes != nullptr && episodes->IsArray() && i < episodes->Size() &&
                                       (*episodes)[i].IsObject()
                                   ? (*episodes)[i]
                                   : kNone;
    std::size_t column = 0;
    for (const std::string& field : plan.episodeFields) {
      Item(column++, episode, field, scratch.joined);
    }
    bool succeeded = Succeeded(episode);
    std::string& errors = scratch.errors;
    errors.clear();
    if (plan.hideSpell) {
      succeeded = succeeded && spellSucceeded;
      // With the spell's columns hidden, its errors lead the row's own and its failure fails the
      // row.
      errors = spellErrors;
    } else {
      for (const std::string& field : plan.spellFields) {
        Item(column++, spell, field, scratch.joined);
      }
      // The verdict is carried by the presence flag alone, with an empty text.
      Text(column++, {}, spellSucceeded);
      Text(column++, spellErrors, true);
    }
    AppendErrors(plan, episode, errors);
    Text(column++, {}, succeeded);
    Text(column++, errors, true);
    if (plan.trace) {
      if (!plan.hideSpell) Trace(column++, spell);
      Trace(column++, episode);
    }
  }
}

}  // namespace grouper
