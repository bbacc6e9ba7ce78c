// The code-delete logic: rewrites a record's "Procedure" list before the HRG steps read
// it. A code that the combination table names is replaced by the first of its candidates
// whose rule holds, and the codes that rule refers to are blanked.
//
// Contract:
//   Initialise(evaluator, data, status) keeps `evaluator`, the combination table and
//   prepares its own code-deletion marker (the lists "Approach" and "Site"); false, with
//   what is missing reported to `status`, when the evaluator is null or a list is missing.
//   Everything an earlier call kept is dropped first either way.
//   Run(record) walks the procedures in order, with "GateTriggerField" "Procedure" and
//   "GateTriggerPos" the position of each code that has an entry. Later positions see the
//   codes as earlier ones rewrote them. Rules are evaluated in the plain variant. Returns
//   kNotRun when not initialised, kMatched when some code was rewritten, kNoMatch
//   otherwise. Const: many threads may run it on different records.
// Configuration: the same in every mode. Admitted care runs it on every episode and on
// the spell record of a spell of several episodes (whose "" and "|" entries have no
// entry); outpatient care runs it on every attendance.
#ifndef GROUPER_STEPS_CODEDELETELOGIC_H_
#define GROUPER_STEPS_CODEDELETELOGIC_H_

#include <cstddef>
#include <span>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/ListScanIndex.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeletionMarker.h"
#include "steps/StepOutcome.h"

namespace grouper {

class CodeDeleteLogic {
 public:
  CodeDeleteLogic() = default;
  CodeDeleteLogic(const CodeDeleteLogic&) = delete;
  CodeDeleteLogic& operator=(const CodeDeleteLogic&) = delete;

  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  StepOutcome Run(DataRecord& record) const;

 private:
  // Walks the procedures, rewriting each code whose combination holds; true when one did.
  // `scans` are empty, or index "Procedure" and "ProcedureOld": the first is built again
  // after each rewrite.
  bool RewriteCodes(DataRecord& record, std::span<ListScanIndex> scans) const;
  // Rewrites the code at `position` by the first of `candidates` whose rule holds; true
  // when one held.
  // `scans` index "Procedure" and "ProcedureOld" when those are long; empty otherwise.
  bool RewriteAt(DataRecord& record, std::size_t position,
                 const std::vector<TriggerCandidate>& candidates,
                 std::span<const ListScanIndex> scans) const;

  const RuleEvaluator* evaluator_ = nullptr;        // not owned
  const CombinationTable* combinations_ = nullptr;  // key code -> candidates; not owned
  CodeDeletionMarker marker_;                       // in code-delete mode
};

}  // namespace grouper

#endif  // GROUPER_STEPS_CODEDELETELOGIC_H_
