#include "modes/nac/AlternativeHrgStep.h"

#include <string>
#include <string_view>

#include "records/ItemNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

constexpr std::string_view kSpecialtyGrouping = "Core6";
// A main specialty without an alternative HRG.
constexpr std::string_view kNoAlternativeHrg = "UZ01Z";

using Tables = AlternativeHrgStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::specialties, kSpecialtyGrouping, items::kMainspef},
};

}  // namespace

bool AlternativeHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                    PrepareStatus& status) {
  return tables_.Find("the alternative HRG step", evaluator, kNeeds, data, status);
}

StepOutcome AlternativeHrgStep::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  // The codes that the code-delete logic and the unbundled HRGs blanked count again here,
  // with the combined codes the unbundled step added to the received ones.
  const ItemList received = record.List(items::kProcedureOld);
  record.List(items::kProcedure) = received;
  if (record.errors().empty()) {
    const std::string specialty = record.Item(items::kMainspef);
    const TriggerLookup found =
        LookUpCode(tables_.evaluator(), record, *tables_->specialties, specialty, Variant::kPlain);
    if (found.matched() && found.candidate->result != kNoAlternativeHrg) {
      record.SetItem(items::kAltHrg, found.candidate->result);
      return found.outcome;
    }
  }
  record.SetItem(items::kAltHrg, "");
  return StepOutcome::kNoMatch;
}

}  // namespace grouper
