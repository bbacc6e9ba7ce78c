// Writes a grouped request as the JSON response: "Success", "Errors", the spell items and
// one object per episode.
#ifndef GROUPER_PROTOCOL_RESPONSEWRITER_H_
#define GROUPER_PROTOCOL_RESPONSEWRITER_H_

#include <string_view>
#include <vector>

#include "protocol/JsonWriter.h"
#include "protocol/RequestParser.h"
#include "records/GroupingRequest.h"
#include "records/ItemCatalog.h"

namespace grouper {

// The output lists of the mode that grouped the request, resolved against the item
// catalogue when the mode was prepared. Both are null when no mode ran successfully; then
// only "Id", "Success" and the errors are written.
struct OutputFields {
  const std::vector<ItemName>* spell = nullptr;
  const std::vector<ItemName>* episode = nullptr;
};

// Writes the members of the already opened root object.
void WriteResponseBody(JsonWriter& writer, const GroupingRequest& request,
                       const RequestHeader& header, const OutputFields& fields);

// Writes one item of `record` as a member, by its kind in the item catalogue: nothing for an
// internal item or one the record does not hold.
void WriteItem(JsonWriter& writer, ItemName item, const DataRecord& record);
// As above for a name, which is looked up first: nothing for a name the catalogue lacks.
void WriteItem(JsonWriter& writer, std::string_view name, const DataRecord& record);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_RESPONSEWRITER_H_
