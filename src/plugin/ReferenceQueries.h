// The lookups beside grouping that data entry needs: the codes a mode accepts for a field,
// from the validation list it checks the field against, and the text of an error HRG code.
// Both answers are written with the buffer contract of the response.
#ifndef GROUPER_PLUGIN_REFERENCEQUERIES_H_
#define GROUPER_PLUGIN_REFERENCEQUERIES_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"

namespace grouper {

// Mode -> field -> the validation list that the mode checks the field against.
using CheckedFieldTable =
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

// The checks the modes noted while they initialised; a field's first noted list counts.
CheckedFieldTable CheckedFieldsOf(const PrepareStatus& status);

// Writes the codes that `mode` accepts for `field` as a JSON array of strings in byte
// order, for instance ["HD","PD"]; "[]" when the mode checks the field against no list.
// Returns the count of the buffer contract; 0, writing nothing, when the buffer is missing
// or smaller than 256 bytes.
uint32_t WriteValidationCodes(const ReferenceData& data, const CheckedFieldTable& checked,
                              std::string_view mode, std::string_view field, char* buffer,
                              uint32_t size);

// Writes the text of the error HRG `code` from the code text table, as plain text; ""
// when the table has no text for it. Count and refusal as for WriteValidationCodes.
uint32_t WriteCodeText(const ReferenceData& data, std::string_view code, char* buffer,
                       uint32_t size);

}  // namespace grouper

#endif  // GROUPER_PLUGIN_REFERENCEQUERIES_H_
