// The unbundled HRG step: finds the separately counted activities of a record (assessment,
// chemotherapy, drugs, imaging, radiotherapy, rehabilitation, dialysis, ...) from its
// procedures and its treatment specialty, appends their HRGs to "UnbundledHRG", and has
// the code-deletion marker blank the procedure codes each one accounts for, so that the
// core HRG steps no longer count them.
//
// Contract:
//   UnbundledHrgStep(setup) fixes the tables the step uses (below).
//   Initialise(evaluator, data, status) keeps `evaluator`, the "OPCS" field of every
//   procedure table, the "TRETSPEF" field of the specialty table when the data has that
//   table, and prepares its own code-deletion marker ("Approach", "Site"). False, with
//   what is missing reported to `status`, when the evaluator, a procedure table, its
//   "OPCS" field, the "TRETSPEF" field of a specialty table that is there, or a qualifier
//   list is missing. Everything an earlier call kept is dropped first either way.
//   Run(record) walks "Procedure" (created when absent) with "GateTriggerField"
//   "Procedure" and "GateTriggerPos" the position of each non-empty code, and tries the
//   first tables, the specialty table (once, at the first non-empty code, or after the
//   walk when there is none) and then the second tables; within each group the first
//   table whose entry selects a candidate is the code's only match. Rules are evaluated
//   in the plain variant. Returns:
//     kNotRun   not initialised: the record is not groupable;
//     kErrorHrg an unbundled HRG came out as "UZ01Z": the record is not groupable;
//     kMatched  HRGs were appended; kNoMatch nothing was found.
//   UnbundledAllowsGrouping(outcome) tells the two apart. Const: many threads may run it
//   on different records.
// Configuration:
//   admitted care (kAdmittedCareUnbundled): first "Uassess", "UChem1", "UChem2",
//     "UDrugs", "URad", whose "UZ05"/"UZ06" error codes become errors on the procedure;
//     then "UNPCC" by "TRETSPEF" when the data has it; then "URadiot1", "URadiot2",
//     "Urehab", "URenal", which add no errors.
//   outpatient care (kOutpatientUnbundled): all nine procedure tables as one group in
//     that order, every one reporting its errors, and no specialty table.
//   A "Urehab" match is counted by "REHABILITATIONDAYS" (HRG "*" days).
#ifndef GROUPER_STEPS_UNBUNDLEDHRGSTEP_H_
#define GROUPER_STEPS_UNBUNDLEDHRGSTEP_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeletionMarker.h"
#include "steps/StepOutcome.h"
#include "steps/TableEntryIndex.h"

namespace grouper {

// Which tables the unbundled HRG step tries, in which order.
struct UnbundledHrgSetup {
  // Procedure tables tried before the specialty table; their "UZ05" and "UZ06" error
  // codes become errors on the procedure.
  std::span<const std::string_view> firstTables;
  // The table of the treatment specialty, used when the data has it; nullopt: none.
  std::optional<std::string_view> specialtyTable;
  // Procedure tables tried after the specialty table; they add no errors.
  std::span<const std::string_view> secondTables;
};

namespace unbundled_tables {

inline constexpr std::string_view kAdmittedFirst[] = {"Uassess", "UChem1", "UChem2", "UDrugs",
                                                      "URad"};
inline constexpr std::string_view kAdmittedSecond[] = {"URadiot1", "URadiot2", "Urehab", "URenal"};
inline constexpr std::string_view kOutpatient[] = {
    "Uassess", "UChem1", "UChem2", "UDrugs", "URad", "URadiot1", "URadiot2", "Urehab", "URenal"};

}  // namespace unbundled_tables

inline constexpr UnbundledHrgSetup kAdmittedCareUnbundled{unbundled_tables::kAdmittedFirst, "UNPCC",
                                                          unbundled_tables::kAdmittedSecond};
inline constexpr UnbundledHrgSetup kOutpatientUnbundled{
    unbundled_tables::kOutpatient, std::nullopt, {}};

// False when the step's outcome makes the record ungroupable: it did not run, or an
// unbundled HRG came out as "UZ01Z".
constexpr bool UnbundledAllowsGrouping(StepOutcome outcome) {
  return outcome == StepOutcome::kMatched || outcome == StepOutcome::kNoMatch;
}

class UnbundledHrgStep {
 public:
  explicit UnbundledHrgStep(const UnbundledHrgSetup& setup) : setup_(setup) {}
  UnbundledHrgStep(const UnbundledHrgStep&) = delete;
  UnbundledHrgStep& operator=(const UnbundledHrgStep&) = delete;

  // REQUIRES: `evaluator` and `data` outlive every later Run.
  bool Initialise(const RuleEvaluator* evaluator, const ReferenceData& data, PrepareStatus& status);

  StepOutcome Run(DataRecord& record) const;

 private:
  struct NamedTable {
    std::string_view name;      // the grouping, as the setup names it
    const TriggerTable* table;  // its "OPCS" or "TRETSPEF" field; not owned
  };
  // What one Run has found so far.
  struct Findings {
    bool appended = false;
    bool ungroupable = false;  // an HRG came out as "UZ01Z"
  };

  bool FindTables(std::span<const std::string_view> names, const ReferenceData& data,
                  std::vector<NamedTable>& tables, PrepareStatus& status) const;
  bool FindSpecialtyTable(const ReferenceData& data, PrepareStatus& status);
  // `withEntry`: bit i clear when tables[i] has no entry for `code`.
  void MatchProcedure(DataRecord& record, const std::vector<NamedTable>& tables,
                      const std::string& code, std::size_t position, bool reportsErrors,
                      uint32_t withEntry, Findings& findings) const;
  void MatchSpecialty(DataRecord& record, Findings& findings) const;

  UnbundledHrgSetup setup_;                   // which tables, fixed at construction
  const RuleEvaluator* evaluator_ = nullptr;  // not owned
  std::vector<NamedTable> firstTables_;       // in the setup's order
  std::vector<NamedTable> secondTables_;      // in the setup's order
  const TriggerTable* specialty_ = nullptr;   // null when the data has none; not owned
  CodeDeletionMarker marker_;                 // in unbundled mode
  TableEntryIndex entries_;                   // the first tables, then the second ones
  bool ready_ = false;                        // everything required was found
};

}  // namespace grouper

#endif  // GROUPER_STEPS_UNBUNDLEDHRGSTEP_H_
