#include "steps/CodeDeleteLogic.h"

#include <array>
#include <span>
#include <string>

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "steps/PositionText.h"

namespace grouper {
namespace {

// From this many procedures on, the list's codes are indexed for the rule tests.
constexpr std::size_t kIndexedLength = 64;

}  // namespace

bool CodeDeleteLogic::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                 PrepareStatus& status) {
  evaluator_ = nullptr;
  combinations_ = nullptr;
  const bool marking = marker_.Initialise(data, status);
  if (!RequireEvaluator(evaluator, "the code-delete logic", status)) return false;
  if (!marking) return false;
  evaluator_ = evaluator;
  combinations_ = &data.combinations();
  return true;
}

StepOutcome CodeDeleteLogic::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || combinations_ == nullptr || !marker_.ready()) {
    return StepOutcome::kNotRun;
  }
  const ItemList& procedures = record.List(items::kProcedure);
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  if (procedures.size() < kIndexedLength) {
    return RewriteCodes(record, {}) ? StepOutcome::kMatched : StepOutcome::kNoMatch;
  }
  // A long list (a spell's) is tested for each code that has an entry: its codes are
  // indexed once, and again after each rewrite.
  std::array<ListScanIndex, 2> scans;  // "Procedure", then "ProcedureOld"
  scans[0].Build(procedures);
  if (const ItemList* received = record.FindList(items::kProcedureOld)) scans[1].Build(*received);
  return RewriteCodes(record, scans) ? StepOutcome::kMatched : StepOutcome::kNoMatch;
}

bool CodeDeleteLogic::RewriteCodes(DataRecord& record, std::span<ListScanIndex> scans) const {
  const ItemList& procedures = record.List(items::kProcedure);
  bool rewritten = false;
  for (std::size_t position = 0; position < procedures.size(); ++position) {
    // Blanked codes are "" and have no entry, so a code blanked earlier is never rewritten.
    const auto entry = combinations_->find(procedures[position]);
    if (entry == combinations_->end()) continue;
    record.SetItem(items::kGateTriggerPos, PositionText(position).view());
    if (!RewriteAt(record, position, entry->second, scans)) continue;
    rewritten = true;
    if (!scans.empty()) scans[0].Build(procedures);
  }
  return rewritten;
}

bool CodeDeleteLogic::RewriteAt(DataRecord& record, std::size_t position,
                                const std::vector<TriggerCandidate>& candidates,
                                std::span<const ListScanIndex> scans) const {
  for (const TriggerCandidate& candidate : candidates) {
    if (!evaluator_->Evaluate(record, candidate, Variant::kPlain, scans)) continue;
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
