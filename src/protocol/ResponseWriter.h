// Writes a grouped request as the JSON response: "Success", "Errors", the spell items and
// one object per episode.
#ifndef GROUPER_PROTOCOL_RESPONSEWRITER_H_
#define GROUPER_PROTOCOL_RESPONSEWRITER_H_

#include "protocol/JsonWriter.h"
#include "protocol/RequestParser.h"
#include "records/FieldNames.h"
#include "records/GroupingRequest.h"

namespace grouper {

// The output lists of the mode that grouped the request. Both are null when no mode ran
// successfully; then only "Id", "Success" and the errors are written.
struct OutputFields {
  const FieldNames* spell = nullptr;
  const FieldNames* episode = nullptr;
};

// Writes the members of the already opened root object.
void WriteResponseBody(JsonWriter& writer, const GroupingRequest& request,
                       const RequestHeader& header, const OutputFields& fields);

// Writes one item of `record` as a member, by the item-type table: nothing for a name the
// table lacks or an item the record does not hold.
void WriteItem(JsonWriter& writer, std::string_view name, const DataRecord& record);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_RESPONSEWRITER_H_
