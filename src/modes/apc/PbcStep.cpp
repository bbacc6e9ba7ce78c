/*
 * Turns a record's primary diagnosis into its budgeting category. Run gets the code from
 * PrimaryDiagnosis, looks it up in the trigger table that Initialise kept, and inserts the
 * prefixed result, or the default wherever that path breaks off. Initialise must have succeeded
 * before Run can look anything up.
 */
#include "modes/apc/PbcStep.h"

#include <string>

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// What comes before the candidate text in a category code.
constexpr std::string_view kPbcPrefix = "PBC";

}  // namespace

bool PbcStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                         PrepareStatus& status) {
  // Dropped first, so that after a failed repeat call Run falls back to the default instead of
  // using references to earlier data.
  evaluator_ = nullptr;
  pbcDiagnoses_ = nullptr;
  if (!RequireEvaluator(evaluator, "the PBC step", status)) return false;
  const TriggerTable* table = RequireTriggerTable(data, triggers::kPbc1, triggers::kIcd, status);
  if (table == nullptr) return false;
  evaluator_ = evaluator;
  pbcDiagnoses_ = table;
  return true;
}

const std::string* PbcStep::PrimaryDiagnosis(DataRecord& record) const {
  if (source_ == PbcSource::kSpell) {
    const std::string& primary = record.Item(items::kPDiag);
    return primary.empty() ? nullptr : &primary;
  }
  // An episode's blank first diagnosis is still looked up, and finds no category.
  const ItemList& diagnoses = record.List(items::kDiagnosis);
  return diagnoses.empty() ? nullptr : &diagnoses.front();
}

StepOutcome PbcStep::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || pbcDiagnoses_ == nullptr) {
    record.InsertItem(items::kPbc, kDefaultPbc);
    return StepOutcome::kNotRun;
  }
  const std::string* primary = PrimaryDiagnosis(record);
  if (primary == nullptr) {
    record.InsertItem(items::kPbc, kDefaultPbc);
    return StepOutcome::kNotRun;
  }
  const TriggerLookup found =
      LookUpCode(*evaluator_, record, *pbcDiagnoses_, *primary, Variant::kPlain);
  if (!found.matched()) {
    record.InsertItem(items::kPbc, kDefaultPbc);
    return StepOutcome::kNoMatch;
  }
  // A candidate text "02X" would be inserted as "PBC02X"; kDefaultPbc already includes the prefix,
  // so the other paths insert it as it is.
  record.InsertItem(items::kPbc, std::string(kPbcPrefix) + found.candidate->result);
  return StepOutcome::kMatched;
}

}  // namespace grouper
