// The move every grouping step makes: look a code up in a trigger table, evaluate the
// entry's rules on the record, tell an error HRG from a real one, and turn the error code
// an error HRG names into the record's error.
#ifndef GROUPER_STEPS_TRIGGERLOOKUP_H_
#define GROUPER_STEPS_TRIGGERLOOKUP_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/ReferenceTypes.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"

namespace grouper {

// An HRG beginning with "U" is an error HRG; its candidate's second text names the error.
inline bool IsErrorHrg(std::string_view hrg) { return hrg.starts_with('U'); }

// What a lookup found: the outcome and, when a candidate held, that candidate.
struct TriggerLookup {
  StepOutcome outcome = StepOutcome::kNoMatch;
  const TriggerCandidate* candidate = nullptr;  // into the reference data; null: none held

  bool matched() const { return candidate != nullptr; }
};

// The candidate that `entry` selects for `record`: kMatched or kErrorHrg by its HRG, or
// kNoMatch with no candidate. `screen`, when given, is the entry's (TriggerScreen).
TriggerLookup EvaluateEntry(const RuleEvaluator& evaluator, DataRecord& record,
                            const TriggerEntry& entry, Variant variant,
                            const TriggerScreen* screen = nullptr);

// As EvaluateEntry on the entry of `code` in `table`; kNoMatch when there is no entry.
TriggerLookup LookUpCode(const RuleEvaluator& evaluator, DataRecord& record,
                         const TriggerTable& table, std::string_view code, Variant variant);

// As LookUpCode on the record's first diagnosis, with the gate items set to it first: the
// entry's rules look at the codes after the trigger. kNotRun, with nothing set, when the
// record has no diagnosis ("Diagnosis" is created empty when absent).
TriggerLookup LookUpFirstDiagnosis(const RuleEvaluator& evaluator, DataRecord& record,
                                   const TriggerTable& table);

// Where an error is reported: the field, the offending value and, for a list item, the
// position of the value.
struct ErrorSubject {
  std::string_view field;
  std::string_view value;
  std::optional<int64_t> index;  // nullopt for a single item
};

// Appends the error that `errorCode` names, when it is one of `reported`, about
// `subject` in the episode section. True when an error was appended.
bool AppendNamedError(DataRecord& record, std::string_view errorCode,
                      std::span<const std::string_view> reported, const ErrorSubject& subject);

}  // namespace grouper

#endif  // GROUPER_STEPS_TRIGGERLOOKUP_H_
