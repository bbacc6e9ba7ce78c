// The programme budgeting category step: the primary diagnosis, through the "PBC1"
// triggers, gives the record its category code "PBC"; a record without a usable
// diagnosis, or whose diagnosis selects no category, gets the default "PBC02U1".
#ifndef GROUPER_MODES_APC_PBCSTEP_H_
#define GROUPER_MODES_APC_PBCSTEP_H_

#include <optional>
#include <string>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

// Where the step finds the primary diagnosis.
enum class PbcSource {
  kEpisode,  // the first entry of the list "Diagnosis" (created empty when absent)
  kSpell,    // the single item "PDiag" of the spell record (created "" when absent)
};

// The category of a record without one: "PBC02U1".
inline constexpr std::string_view kDefaultPbc = "PBC02U1";

class PbcStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* pbcDiagnoses = nullptr;  // "PBC1" / "ICD"
  };

  explicit PbcStep(PbcSource source = PbcSource::kEpisode) : source_(source) {}
  PbcStep(const PbcStep&) = delete;
  PbcStep& operator=(const PbcStep&) = delete;

  // Keeps `evaluator` and the trigger table of grouping "PBC1", field "ICD". False, with
  // what is missing reported to `status`, when the evaluator is null or the table is
  // missing; references of an earlier call are dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Inserts "PBC" (an existing text stays): "PBC" followed by the candidate text that the
  // primary diagnosis's entry selects, or the default when it has no entry or no
  // candidate holds. The gate items are left as they are.
  // kNotRun, with the default inserted, when not initialised or there is no primary
  // diagnosis (an episode without diagnoses, a spell whose "PDiag" is ""); kNoMatch when
  // the default was inserted for lack of a category; kMatched when a category was found.
  StepOutcome Run(DataRecord& record) const;

 private:
  // The primary diagnosis by the step's source, in place in the record; null when the
  // episode has no diagnoses or the spell's "PDiag" is "".
  const std::string* PrimaryDiagnosis(DataRecord& record) const;

  PbcSource source_;           // fixed at construction
  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_PBCSTEP_H_
