// The HRG of a paediatric critical care day: the activity code of the highest rank in
// "PCCHier" dominates the day, "PCC1" by "CCAC" gives its HRG and "PCC2" by "HRG6" may
// refine that by its first four characters. Long-term ventilation and airway support
// that run on for more than 90 days are recoded and grouped again.
#ifndef GROUPER_MODES_PCC_PCCHRGSTEP_H_
#define GROUPER_MODES_PCC_PCCHRGSTEP_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"
#include "steps/StepTables.h"

namespace grouper {

// The run lengths, over the days of one request so far, of consecutive "XB06Z" days
// dominated by "52" and by "53".
struct LongTermRuns {
  int64_t code52 = 0;
  int64_t code53 = 0;
};

class PCCHrgStep {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const CodeList* hierarchy = nullptr;        // "PCCHier": code -> rank
    const TriggerTable* activities = nullptr;   // "PCC1" / "CCAC"
    const TriggerTable* refinements = nullptr;  // "PCC2" / "HRG6"
  };

  PCCHrgStep() = default;
  PCCHrgStep(const PCCHrgStep&) = delete;
  PCCHrgStep& operator=(const PCCHrgStep&) = delete;

  // Keeps `evaluator`, the list "PCCHier" and the trigger tables "PCC1" / "CCAC" and
  // "PCC2" / "HRG6". False when one is missing, each reported to `status`; references of
  // an earlier call are dropped first either way.
  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  // Finds the day's dominant code and HRG and carries `runs` on by the day; the outcome of
  // the day's last HRG search. kNotRun, with `runs` unchanged, when not prepared or no code
  // has a rank above 0.
  StepOutcome Run(DataRecord& record, LongTermRuns& runs) const;

 private:
  // The position of the first code of the highest rank above 0, written as "DomCC".
  std::optional<std::size_t> FindDominantCode(DataRecord& record) const;
  // Sets "HRG" (and "HRG_ERROR") from the tables for the dominant code at `position`.
  StepOutcome FindDayHrg(DataRecord& record, std::size_t position) const;
  // Counts the day into `run` when it is an "XB06Z" day dominated by `code`, else ends the
  // run; past 90 days `code` is recoded to `recoded` and the day grouped again, with the
  // outcome of that search.
  std::optional<StepOutcome> FollowRun(DataRecord& record, std::string_view code,
                                       std::string_view recoded, int64_t& run) const;

  StepTables<Tables> tables_;  // with the evaluator
};

}  // namespace grouper

#endif  // GROUPER_MODES_PCC_PCCHRGSTEP_H_
