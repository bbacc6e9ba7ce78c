/*
 * Turns a code into a trigger candidate and the outcome a step reports. Control narrows from
 * LookUpFirstDiagnosis through LookUpCode to EvaluateEntry, which runs the rules and classifies
 * the chosen HRG. AppendNamedError stands apart: steps call it after a match, with the candidate's
 * second text as the error code.
 */
#include "steps/TriggerLookup.h"

#include <algorithm>

#include "records/ErrorCodeTable.h"
#include "records/ItemNames.h"
#include "trace/TraceSink.h"

namespace grouper {

TriggerLookup EvaluateEntry(const RuleEvaluator& evaluator, DataRecord& record,
                            const TriggerEntry& entry, Variant variant,
                            const TriggerScreen* screen) {
  const auto choice = evaluator.EvaluateTriggers(record, entry, variant, screen);
  if (!choice) return TriggerLookup{};
  const TriggerCandidate* candidate = choice->candidate;
  const StepOutcome outcome =
      IsErrorHrg(candidate->result) ? StepOutcome::kErrorHrg : StepOutcome::kMatched;
  return TriggerLookup{outcome, candidate};
}

TriggerLookup LookUpCode(const RuleEvaluator& evaluator, DataRecord& record,
                         const TriggerTable& table, std::string_view code, Variant variant) {
  const auto entry = table.find(code);
  if (entry == table.end()) {
    if (TraceSink* sink = record.trace()) [[unlikely]] {
      sink->LookupWithoutEntry(table, code, record);
    }
    return TriggerLookup{};
  }
  // No screen is passed on this path; a step that keeps an entry's screen calls EvaluateEntry
  // itself.
  return EvaluateEntry(evaluator, record, entry->second, variant);
}

TriggerLookup LookUpFirstDiagnosis(const RuleEvaluator& evaluator, DataRecord& record,
                                   const TriggerTable& table) {
  const ItemList& diagnoses = record.List(items::kDiagnosis);
  // Tested before the gate items are written, so they keep their earlier values, and front() below
  // needs a non-empty list.
  if (diagnoses.empty()) return TriggerLookup{StepOutcome::kNotRun, nullptr};
  record.SetItem(items::kGateTriggerPos, "0");
  record.SetItem(items::kGateTriggerField, items::kDiagnosis);
  return LookUpCode(evaluator, record, table, diagnoses.front(), Variant::kPlain);
}

bool AppendNamedError(DataRecord& record, std::string_view errorCode,
                      std::span<const std::string_view> reported, const ErrorSubject& subject) {
  // With "UZ05" and "UZ06" reported, a code of "UZ01" stops here and adds nothing.
  if (std::find(reported.begin(), reported.end(), errorCode) == reported.end()) return false;
  const std::optional<MessageCode> message = MessageOfErrorCode(errorCode);
  if (!message) return false;
  // Tests presence, not value: index 0, the first list item, is still reported with its position.
  if (subject.index) {
    record.AddError(
        GroupingError(subject.field, subject.value, *subject.index, *message, Section::kEpisode));
  } else {
    record.AddError(GroupingError(subject.field, subject.value, *message, Section::kEpisode));
  }
  return true;
}

}  // namespace grouper
