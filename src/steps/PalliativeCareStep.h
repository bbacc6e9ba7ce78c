// The specialist palliative care step: adds the palliative care HRG of a record, with its
// number of palliative care days, to the record's unbundled HRGs, so that those days are
// counted apart from the core HRG.
//
// Contract:
//   PalliativeCareStep(setup) fixes the tables the step uses (below).
//   Initialise(evaluator, data, status) keeps `evaluator`, the "TRETSPEF" field of the
//   specialty table and, when the setup has one, the "SPC" field of the fallback table.
//   False, with what is missing reported to `status`, when the evaluator, a table or its
//   field is missing. Everything an earlier call kept is dropped first either way.
//   Run(record) looks the record's "TRETSPEF" (created "" when absent) up in the
//   specialty table; only when that finds no entry or no holding candidate, the fallback
//   table's entry "SPC3" decides. The HRG found is appended to "UnbundledHRG" as the HRG,
//   "*" and "SPCDAYS" ("1" when absent, "" or "0"), except "UZ99", which means "no
//   palliative care HRG" and also keeps the fallback from being tried. Rules are evaluated
//   in the plain variant. Returns kNotRun when not initialised, kMatched or kErrorHrg (by
//   the HRG) when one was appended, kNoMatch otherwise. Const: many threads may run it on
//   different records.
// Configuration:
//   admitted care (kAdmittedCarePalliative): "USPC1", then the fallback "USPC3".
//   outpatient care (kOutpatientPalliative): "USPC2" only.
#ifndef GROUPER_STEPS_PALLIATIVECARESTEP_H_
#define GROUPER_STEPS_PALLIATIVECARESTEP_H_

#include <optional>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "rules/TriggerScreen.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

// Which tables the palliative care step looks in.
struct PalliativeCareSetup {
  std::string_view specialtyTable;                // keyed by "TRETSPEF"
  std::optional<std::string_view> fallbackTable;  // keyed by "SPC", entry "SPC3"; nullopt: none
};

inline constexpr PalliativeCareSetup kAdmittedCarePalliative{"USPC1", "USPC3"};
inline constexpr PalliativeCareSetup kOutpatientPalliative{"USPC2", std::nullopt};

class PalliativeCareStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const TriggerTable* specialty = nullptr;  // the specialty table's "TRETSPEF"
    const TriggerTable* fallback = nullptr;   // the fallback's "SPC"; null without
  };

  explicit PalliativeCareStep(const PalliativeCareSetup& setup) : setup_(setup) {}
  PalliativeCareStep(const PalliativeCareStep&) = delete;
  PalliativeCareStep& operator=(const PalliativeCareStep&) = delete;

  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  StepOutcome Run(DataRecord& record) const;

 private:
  PalliativeCareSetup setup_;  // which tables, fixed at construction
  StepTables<Tables> tables_;  // with the evaluator
  // The fallback's entry "SPC3", found once; null when the table lacks it. Not owned.
  const TriggerEntry* fallbackEntry_ = nullptr;
  TriggerScreen fallbackScreen_;  // fallbackEntry_'s
};

}  // namespace grouper

#endif  // GROUPER_STEPS_PALLIATIVECARESTEP_H_
