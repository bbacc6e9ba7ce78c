// The HRG of an outpatient attendance, in order of precedence: "UZ01Z" for a record with
// errors, the procedure HRG, the HRG of its highest ranked "X62" assessment code, the
// default table's HRG, and last the attendance HRG by first or follow-up attendance.
#ifndef GROUPER_MODES_NAC_NACHRGSELECTION_H_
#define GROUPER_MODES_NAC_NACHRGSELECTION_H_

#include <optional>
#include <string>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

class NACHrgSelection {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const CodeList* procHier = nullptr;        // "ProcHier": code -> rank
    const TriggerTable* procedures = nullptr;  // "Core1" / "OPCS"
    const TriggerTable* defaults = nullptr;    // "Core5" / "Default"
  };

  NACHrgSelection() = default;
  NACHrgSelection(const NACHrgSelection&) = delete;
  NACHrgSelection& operator=(const NACHrgSelection&) = delete;

  // Keeps `evaluator`, the list "ProcHier" and the trigger tables "Core1" / "OPCS" and
  // "Core5" / "Default". False when one is missing, each reported to `status`; references
  // of an earlier call are dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Sets "HRG" and "GroupingMethodFlag" ("U", "P", "G" or "O"). kNotRun when not
  // prepared; kErrorHrg for a record with errors; kMatched otherwise.
  StepOutcome Run(DataRecord& record) const;

 private:
  // The HRG of the highest ranked "X62" code, with "HRG_ERROR" from its candidate; false
  // when no such code has a holding candidate.
  bool ChooseAssessmentHrg(DataRecord& record) const;
  // The HRG of the default table's entry "0"; false when it has no holding candidate.
  bool ChooseDefaultHrg(DataRecord& record) const;
  // The attendance HRG by "FIRSTATT" and whether several professionals took part.
  static void ChooseAttendanceHrg(DataRecord& record);
  // The position of the first "X62" code of the highest rank, if any.
  std::optional<std::size_t> FindAssessmentCode(const ItemList& procedures) const;

  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_NAC_NACHRGSELECTION_H_
