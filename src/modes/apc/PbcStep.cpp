/*
 * Gives a record its category text from the primary diagnosis. Each way out of Run inserts a text,
 * so the item exists afterwards even if Initialise failed; an insertion never replaces a text
 * already there.
 */
#include "modes/apc/PbcStep.h"

#include <string>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// What comes before the candidate text in a category code.
constexpr std::string_view kPbcPrefix = "PBC";

using Tables = PbcStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::pbcDiagnoses, triggers::kPbc1, triggers::kIcd},
};

}  // namespace

bool PbcStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                         PrepareStatus& status) {
  return tables_.Find("the PBC step", evaluator, kNeeds, data, status);
}

// The pointer leads into the record itself, so it must be used before that item or list changes;
// Run finishes its lookup before inserting anything.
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
  if (!tables_.ready()) {
    record.InsertItem(items::kPbc, kDefaultPbc);
    return StepOutcome::kNotRun;
  }
  const std::string* primary = PrimaryDiagnosis(record);
  if (primary == nullptr) {
    record.InsertItem(items::kPbc, kDefaultPbc);
    return StepOutcome::kNotRun;
  }
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->pbcDiagnoses, *primary, Variant::kPlain);
  if (!found.matched()) {
    record.InsertItem(items::kPbc, kDefaultPbc);
    return StepOutcome::kNoMatch;
  }
  // A candidate text "02U1" would give "PBC02U1", the same as the default, so only the outcome
  // tells a match from a fallback.
  record.InsertItem(items::kPbc, std::string(kPbcPrefix) + found.candidate->result);
  return StepOutcome::kMatched;
}

}  // namespace grouper
