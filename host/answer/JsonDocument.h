// The JSON document type of the host's many small parses (requests, answers): its values
// come straight from the C allocator, so that a parse on a worker thread does not take a
// large block of its own and give it back at once, which costs page faults that all
// threads wait for.
#ifndef GROUPER_HOST_ANSWER_JSONDOCUMENT_H_
#define GROUPER_HOST_ANSWER_JSONDOCUMENT_H_

#include <rapidjson/document.h>

namespace grouper::host {

using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, rapidjson::CrtAllocator>;
using JsonDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator, rapidjson::CrtAllocator>;

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_JSONDOCUMENT_H_
