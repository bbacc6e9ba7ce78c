/*
 * Gives a record a trauma HRG in two stages. Run looks up the first diagnosis and writes its HRG,
 * and only then does RefineByProcedure look for a ranked procedure whose own HRG may overwrite it.
 * Both stages point the gate items at the code in question before calling LookUpCode, which
 * receives the record. Initialise must have succeeded first.
 */
#include "modes/apc/TraumaStep.h"

#include <string>

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "rules/ReferenceNames.h"
#include "steps/PositionText.h"
#include "steps/ProcedureHrgStep.h"
#include "steps/TriggerLookup.h"

namespace grouper {

bool TraumaStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                            PrepareStatus& status) {
  evaluator_ = nullptr;
  core4Diagnoses_ = nullptr;
  core4Procedures_ = nullptr;
  mtph_ = nullptr;
  prepared_ = false;
  if (!RequireEvaluator(evaluator, "the trauma step", status)) return false;
  evaluator_ = evaluator;
  core4Diagnoses_ = RequireTriggerTable(data, triggers::kCore4, triggers::kIcd, status);
  core4Procedures_ = RequireTriggerTable(data, triggers::kCore4, triggers::kOpcs, status);
  mtph_ = RequireList(data, lists::kMtph, status);
  // The evaluator is kept even when a table or list is missing, so Run relies on this flag and not
  // on single pointers.
  prepared_ = core4Diagnoses_ != nullptr && core4Procedures_ != nullptr && mtph_ != nullptr;
  return prepared_;
}

StepOutcome TraumaStep::Run(DataRecord& record) const {
  if (!prepared_) return StepOutcome::kNotRun;
  const ItemList& diagnoses = record.List(items::kDiagnosis);
  if (diagnoses.empty()) return StepOutcome::kNotRun;
  const std::string& first = diagnoses.front();

  record.SetItem(items::kGateTriggerPos, "0");
  record.SetItem(items::kGateTriggerField, items::kDiagnosis);
  const TriggerLookup found =
      LookUpCode(*evaluator_, record, *core4Diagnoses_, first, Variant::kPlain);
  // Without a trauma diagnosis the procedures are never consulted, and the gate items stay at the
  // first diagnosis.
  if (!found.matched()) return found.outcome;
  record.SetItem(items::kTraumaHrg, found.candidate->result);
  return RefineByProcedure(record, found.outcome);
}

StepOutcome TraumaStep::RefineByProcedure(DataRecord& record, StepOutcome byDiagnosis) const {
  const ItemList& procedures = record.List(items::kProcedure);
  const auto dominant = FindDominantProcedure(procedures, *mtph_);
  if (!dominant) return byDiagnosis;
  const std::string& code = procedures[dominant->position];

  // The procedure rules look at the dominant trauma procedure and the codes after it.
  record.SetItem(items::kDomTraumaProcedure, code);
  record.SetItem(items::kGateTriggerPos, PositionText(dominant->position).view());
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  const TriggerLookup found =
      LookUpCode(*evaluator_, record, *core4Procedures_, code, Variant::kPlain);
  // The HRG from the diagnosis stands, but the dominant procedure item and the moved gate items
  // remain on the record.
  if (!found.matched()) return byDiagnosis;
  record.SetItem(items::kTraumaHrg, found.candidate->result);
  return found.outcome;
}

}  // namespace grouper
