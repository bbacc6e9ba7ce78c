// The HRG of a neonatal critical care day: the activity code of the highest rank in
// "NCCHier" (a rank of 0 included) dominates the day, and "NCC1" by "CCAC" gives its HRG;
// two error codes of that table become errors on the dominant code.
#ifndef GROUPER_MODES_NCC_NCCHRGSTEP_H_
#define GROUPER_MODES_NCC_NCCHRGSTEP_H_

#include <cstddef>
#include <optional>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class NCCHrgStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const CodeList* hierarchy = nullptr;       // "NCCHier": code -> rank
    const TriggerTable* activities = nullptr;  // "NCC1" / "CCAC"
  };

  NCCHrgStep() = default;
  NCCHrgStep(const NCCHrgStep&) = delete;
  NCCHrgStep& operator=(const NCCHrgStep&) = delete;

  // Keeps `evaluator`, the list "NCCHier" and the trigger table "NCC1" / "CCAC". False when
  // one is missing, each reported to `status`; references of an earlier call are dropped
  // first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Sets "DomCC" and the gate items to the dominant code and, when its entry selects a
  // candidate, "HRG"; a candidate's "UZ11" or "UZ21" becomes an error on "CCAC", another
  // "UZ" code is kept as "HRG_ERROR". kNotRun when not prepared or no code has a rank.
  StepOutcome Run(DataRecord& record) const;

 private:
  // The position of the first code of the highest rank, or nullopt when none is ranked.
  std::optional<std::size_t> FindDominantCode(const ItemList& codes) const;

  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_NCC_NCCHRGSTEP_H_
