// Turns the JSON text of a grouping request into a GroupingRequest and the root members
// that steer the response.
#ifndef GROUPER_PROTOCOL_REQUESTPARSER_H_
#define GROUPER_PROTOCOL_REQUESTPARSER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/FieldNames.h"
#include "records/GroupingRequest.h"

namespace grouper {

// What the request's root says beside its spell.
struct RequestHeader {
  std::string group;                 // the "Group" text
  FieldNames extraSpellItems;        // string elements of "ExtraSpellItems"
  FieldNames extraEpisodeItems;      // string elements of "ExtraEpisodeItems"
  std::optional<int64_t> maxErrors;  // "MaxErrors", read but not applied
  bool trace = false;                // "Trace": true asks for each record's grouping trace
  // Why the request is not well formed, one sentence each; a request with faults is
  // answered with them and not grouped.
  std::vector<std::string> faults;
};

enum class ParseOutcome {
  kNotARequest,  // null, not JSON, a root that is not an object, or no "Group": answer "{}"
  kParsed,       // a request with a body; `header.faults` may still hold shape faults
};

// Parses `text` (NUL-terminated, or null) into `request` and `header` in one pass over a
// copy of the text. After kNotARequest both may hold part of the text: use neither.
ParseOutcome ParseRequest(const char* text, GroupingRequest& request, RequestHeader& header);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_REQUESTPARSER_H_
