/*
 * Gives a record its trauma HRG in up to two lookups, the second of which can only replace what
 * the first wrote. Run starts from the first diagnosis and stops when that selects nothing, so a
 * procedure alone yields no trauma HRG. The lookups evaluate their rules against the record
 * itself, so the items set before each one are part of its input.
 */
#include "modes/apc/TraumaStep.h"

#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/PositionText.h"
#include "steps/ProcedureHrgStep.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

using Tables = TraumaStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::core4Diagnoses, triggers::kCore4, triggers::kIcd},
    {&Tables::core4Procedures, triggers::kCore4, triggers::kOpcs},
    {&Tables::mtph, lists::kMtph},
};

}  // namespace

bool TraumaStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                            PrepareStatus& status) {
  return tables_.Find("the trauma step", evaluator, kNeeds, data, status);
}

StepOutcome TraumaStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const TriggerLookup found =
      LookUpFirstDiagnosis(tables_.evaluator(), record, *tables_->core4Diagnoses);
  if (!found.matched()) return found.outcome;
  record.SetItem(items::kTraumaHrg, found.candidate->result);
  return RefineByProcedure(record, found.outcome);
}

StepOutcome TraumaStep::RefineByProcedure(DataRecord& record, StepOutcome byDiagnosis) const {
  const ItemList& procedures = record.List(items::kProcedure);
  const auto dominant = FindDominantProcedure(procedures, *tables_->mtph);
  if (!dominant) return byDiagnosis;
  const std::string& code = procedures[dominant->position];

  // The procedure rules look at the dominant trauma procedure and the codes after it.
  record.SetItem(items::kDomTraumaProcedure, code);
  // These gate items must be in place before the lookup below, whose rules read them.
  record.SetItem(items::kGateTriggerPos, PositionText(dominant->position).view());
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->core4Procedures, code, Variant::kPlain);
  // A miss keeps the HRG that Run wrote, but the dominant procedure and the moved gate items stay
  // on the record.
  if (!found.matched()) return byDiagnosis;
  record.SetItem(items::kTraumaHrg, found.candidate->result);
  return found.outcome;
}

}  // namespace grouper
