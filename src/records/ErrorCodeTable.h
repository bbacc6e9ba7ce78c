// The error codes that error HRGs name ("UZ01" ... "UZ21") and the message code each one
// is reported with. Which codes a step reports is the step's own choice.
#ifndef GROUPER_RECORDS_ERRORCODETABLE_H_
#define GROUPER_RECORDS_ERRORCODETABLE_H_

#include <optional>
#include <string_view>

#include "records/MessageTable.h"

namespace grouper {

// The message of an error code; nullopt for a code that has none.
std::optional<MessageCode> MessageOfErrorCode(std::string_view errorCode);

}  // namespace grouper

#endif  // GROUPER_RECORDS_ERRORCODETABLE_H_
