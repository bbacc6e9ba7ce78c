// The message table: the fixed texts that the response writes as "Message" for the
// message code of a GroupingError.
#ifndef GROUPER_RECORDS_MESSAGETABLE_H_
#define GROUPER_RECORDS_MESSAGETABLE_H_

#include <cstdint>
#include <string_view>

namespace grouper {

enum class MessageCode : int32_t {
  kNone = 0,
  kFreeText = 1,  // the error's value holds the whole message
  kBlank = 2,
  kInvalid = 3,
  kUZ01InvalidPrimaryDiagnosis = 4,
  kUZ02PoorlyCodedPrimaryDiagnosis = 5,
  kNotUniqueInSpell = 6,
  kSpellExceeds87Episodes = 7,
  kRisesMoreThanExpected = 8,
  kFallsInEpisodes = 9,
  kInconsistentInSpell = 10,
  kUZ05InvalidProcedure = 11,
  kUZ06PoorlyCodedProcedure = 12,
  kUZ14RenalError = 13,
  kUZ11NeonatalCriticalCareError = 14,
  kUZ21CcacInappropriateForNcc = 15,
  kUZ13AccGroupingError = 16,
  kUZ03DiagnosisConflictsWithAge = 17,
  kUZ04DiagnosisConflictsWithSite = 18,
  kUZ15BurnsPrimaryDiagnosis = 19,
};

inline constexpr int32_t kMessageCount = 20;

// The text of a message code; "" for a code outside 0 to 19.
std::string_view MessageText(MessageCode code);

}  // namespace grouper

#endif  // GROUPER_RECORDS_MESSAGETABLE_H_
