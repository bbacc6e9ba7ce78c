#include "steps/ProcedureHrgStep.h"

#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/ErrorHrg.h"

namespace grouper {
namespace {

// The message of a procedure error code, or kNone for the codes that add no error.
MessageCode ProcedureErrorMessage(std::string_view code) {
  if (code == "UZ05") return MessageCode::kUZ05InvalidProcedure;
  if (code == "UZ06") return MessageCode::kUZ06PoorlyCodedProcedure;
  return MessageCode::kNone;
}

}  // namespace

std::optional<DominantProcedure> FindDominantProcedure(const ItemList& procedures,
                                                       const CodeList& hierarchy) {
  std::optional<DominantProcedure> dominant;
  int32_t bestRank = -1;
  for (std::size_t position = 0; position < procedures.size(); ++position) {
    const auto ranked = hierarchy.find(procedures[position]);
    // Only a higher rank wins, so among equal ranks the first stays.
    if (ranked != hierarchy.end() && ranked->second > bestRank) {
      bestRank = ranked->second;
      dominant = DominantProcedure{position, bestRank};
    }
  }
  return dominant;
}

bool ProcedureHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data) {
  evaluator_ = nullptr;
  procHier_ = nullptr;
  core1Procedures_ = nullptr;
  prepared_ = false;
  if (evaluator == nullptr) return false;
  evaluator_ = evaluator;
  core1Procedures_ = data.FindTriggerTable(triggers::kCore1, triggers::kOpcs);
  if (core1Procedures_ == nullptr) return false;
  procHier_ = data.FindList(lists::kProcHier);
  if (procHier_ == nullptr) return false;
  prepared_ = true;
  return true;
}

bool ProcedureHrgStep::Run(DataRecord& record) const {
  if (!prepared_) return false;
  const ItemList& procedures = record.List(items::kProcedure);
  const auto dominant = FindDominantProcedure(procedures, *procHier_);
  if (!dominant) return false;
  const std::string code = procedures[dominant->position];
  const auto position = static_cast<int64_t>(dominant->position);
  const auto entry = core1Procedures_->find(code);

  // The rules of the entry refer to the dominant procedure and the codes after it.
  record.SetItem(items::kDgvp, code);
  record.SetItem(items::kGateTriggerPos, std::to_string(position));
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  if (entry == core1Procedures_->end()) return false;
  const auto choice = evaluator_->EvaluateTriggers(record, entry->second, Variant::kDgvpAware);
  if (!choice) return false;

  const TriggerCandidate& candidate = *choice->candidate;
  record.SetItem(items::kProcHrg, candidate.result);
  if (!IsErrorHrg(candidate.result) && !candidate.secondText.starts_with("UZ")) return true;
  const MessageCode message = ProcedureErrorMessage(candidate.secondText);
  if (message != MessageCode::kNone) {
    record.AddError(GroupingError(items::kProcedure, code, position, message, Section::kEpisode));
  }
  return true;
}

}  // namespace grouper
