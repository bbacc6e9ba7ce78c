#include "steps/CodeDeleteLogic.h"

#include <string>

#include "records/ItemNames.h"

namespace grouper {

bool CodeDeleteLogic::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                 PrepareStatus& status) {
  evaluator_ = nullptr;
  combinations_ = nullptr;
  const bool marking = marker_.Initialise(data, status);
  if (evaluator == nullptr) {
    status.Missing("the code-delete logic has no rule evaluator");
    return false;
  }
  if (!marking) return false;
  evaluator_ = evaluator;
  combinations_ = &data.Combinations();
  return true;
}

StepOutcome CodeDeleteLogic::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || combinations_ == nullptr || !marker_.ready()) {
    return StepOutcome::kNotRun;
  }
  record.List(items::kProcedure);
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  bool rewritten = false;
  for (std::size_t position = 0; position < record.List(items::kProcedure).size(); ++position) {
    // Blanked codes are "" and have no entry, so a code blanked earlier is never rewritten.
    const auto entry = combinations_->find(record.List(items::kProcedure)[position]);
    if (entry == combinations_->end()) continue;
    record.SetItem(items::kGateTriggerPos, std::to_string(position));
    if (RewriteAt(record, position, entry->second)) rewritten = true;
  }
  return rewritten ? StepOutcome::kMatched : StepOutcome::kNoMatch;
}

bool CodeDeleteLogic::RewriteAt(DataRecord& record, std::size_t position,
                                const std::vector<TriggerCandidate>& candidates) const {
  for (const TriggerCandidate& candidate : candidates) {
    if (!evaluator_->Evaluate(record, candidate.rule, Variant::kPlain)) continue;
    // Fetched after the evaluation, which may add single items to the record.
    ItemList& procedures = record.List(items::kProcedure);
    PositionMarks marks(procedures.size());
    marker_.Mark(position, candidate.rule, procedures, marks, MarkingMode::kCodeDelete);
    BlankMarked(marks, procedures);
    procedures[position] = candidate.result;
    return true;
  }
  return false;
}

}  // namespace grouper
