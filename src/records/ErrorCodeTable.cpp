/*
 * Finds the message code for an error code's text by a linear search through a small constant
 * table.
 */
#include "records/ErrorCodeTable.h"

namespace grouper {
namespace {

struct ErrorCodeMessage {
  std::string_view errorCode;  // the trigger candidate's second text
  MessageCode message;
};

// The codes have gaps: "UZ07" to "UZ10", for example, have no entry and so give nullopt. Each code
// should appear once, because the first match wins.
constexpr ErrorCodeMessage kErrorCodes[] = {
    {"UZ01", MessageCode::kUZ01InvalidPrimaryDiagnosis},
    {"UZ02", MessageCode::kUZ02PoorlyCodedPrimaryDiagnosis},
    {"UZ03", MessageCode::kUZ03DiagnosisConflictsWithAge},
    {"UZ04", MessageCode::kUZ04DiagnosisConflictsWithSite},
    {"UZ05", MessageCode::kUZ05InvalidProcedure},
    {"UZ06", MessageCode::kUZ06PoorlyCodedProcedure},
    {"UZ11", MessageCode::kUZ11NeonatalCriticalCareError},
    {"UZ13", MessageCode::kUZ13AccGroupingError},
    {"UZ14", MessageCode::kUZ14RenalError},
    {"UZ15", MessageCode::kUZ15BurnsPrimaryDiagnosis},
    {"UZ21", MessageCode::kUZ21CcacInappropriateForNcc},
};

}  // namespace

std::optional<MessageCode> MessageOfErrorCode(std::string_view errorCode) {
  // The whole text must match, case included: "uz01" finds nothing.
  for (const ErrorCodeMessage& entry : kErrorCodes) {
    if (entry.errorCode == errorCode) return entry.message;
  }
  return std::nullopt;
}

}  // namespace grouper
