/*
 * Answers two lookups from the reference data and writes the answers straight into the caller's
 * buffer. The codes of a field are found in two steps: the table made by CheckedFieldsOf gives the
 * list's name for a mode and field, and the reference data gives the codes under that name. Both
 * writers refuse an unusable buffer before they do anything else, then send their text through a
 * FixedBufferStream, whose Finish adds the NUL and gives the count.
 */
#include "plugin/ReferenceQueries.h"

#include <algorithm>
#include <vector>

#include "protocol/FixedBufferStream.h"
#include "protocol/JsonWriter.h"

namespace grouper {
namespace {

constexpr uint32_t kSmallestBuffer = 256;
constexpr std::size_t kWriterPoolBytes = 1024;

bool Refused(const char* buffer, uint32_t size) {
  return buffer == nullptr || size < kSmallestBuffer;
}

// The validation list that `mode` checks `field` against; null for none.
const ValidationList* CheckedList(const ReferenceData& data, const CheckedFieldTable& checked,
                                  std::string_view mode, std::string_view field) {
  const auto fields = checked.find(mode);
  if (fields == checked.end()) return nullptr;
  const auto list = fields->second.find(field);
  if (list == fields->second.end()) return nullptr;
  // The checked table holds only the list's name, so a name that the loaded data does not have
  // also ends as null, which is answered as [].
  const auto codes = data.validationLists().find(list->second);
  return codes == data.validationLists().end() ? nullptr : &codes->second;
}

}  // namespace

CheckedFieldTable CheckedFieldsOf(const PrepareStatus& status) {
  CheckedFieldTable table;
  for (const PrepareStatus::CheckedField& check : status.checkedFields()) {
    table[check.scope].emplace(check.field, check.list);  // an earlier list is kept
  }
  return table;
}

uint32_t WriteValidationCodes(const ReferenceData& data, const CheckedFieldTable& checked,
                              std::string_view mode, std::string_view field, char* buffer,
                              uint32_t size) {
  if (Refused(buffer, size)) return 0;
  std::vector<std::string_view> codes;
  if (const ValidationList* list = CheckedList(data, checked, mode, field)) {
    // The vector holds views, so sorting moves no text, but the list must stay unchanged until the
    // array is written.
    codes.assign(list->begin(), list->end());
    std::sort(codes.begin(), codes.end());
  }
  FixedBufferStream stream(buffer, size);
  LocalJsonPool<kWriterPoolBytes> nesting;
  JsonWriter writer(stream, nesting.allocator());
  writer.StartArray();
  for (std::string_view code : codes) WriteString(writer, code);
  writer.EndArray();
  return stream.Finish();
}

uint32_t WriteCodeText(const ReferenceData& data, std::string_view code, char* buffer,
                       uint32_t size) {
  if (Refused(buffer, size)) return 0;
  FixedBufferStream stream(buffer, size);
  const auto found = data.codeTexts().find(code);
  // Without an entry nothing is written: Finish then stores just the NUL and returns 1, which
  // tells an empty text from the 0 of a refusal.
  if (found != data.codeTexts().end()) stream.Write(found->second.data(), found->second.size());
  return stream.Finish();
}

}  // namespace grouper
