// Writes one record's grouping trace as the "Trace" member of its part of the answer.
#ifndef GROUPER_PROTOCOL_TRACEJSON_H_
#define GROUPER_PROTOCOL_TRACEJSON_H_

#include "protocol/JsonWriter.h"
#include "trace/TraceSink.h"

namespace grouper {

// Writes the member "Trace": an array of one object per step, in the order run.
void WriteTraceMember(JsonWriter& writer, const TraceSink& sink);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_TRACEJSON_H_
