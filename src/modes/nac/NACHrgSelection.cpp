/*
 * Settles the HRG of an attendance and the flag that tells which source gave it, by trying the
 * sources in turn until one yields. Run expects an earlier step to have left any procedure HRG on
 * the record, and any error already reported there overrides every source. The assessment and
 * default choices write the HRG only when they succeed and return whether they did, which is what
 * moves Run on to the next. The attendance choice cannot fail, so an attendance that reaches it
 * still leaves with an HRG.
 */
#include "modes/nac/NACHrgSelection.h"

#include <algorithm>
#include <string_view>

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/TriggerLookup.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kUngroupedMethod = "U";
constexpr std::string_view kProcedureMethod = "P";
constexpr std::string_view kDefaultMethod = "G";
constexpr std::string_view kAttendanceMethod = "O";

// Assessment codes: the fallback for an attendance without a procedure HRG.
constexpr std::string_view kAssessmentPrefix = "X62";
// A candidate error code of this prefix is kept on the record as "HRG_ERROR".
constexpr std::string_view kErrorCodePrefix = "UZ";

// The attendance HRG by "FIRSTATT", for an attendance of one professional and for one of
// several (a procedure that is exactly one of kMultiProfessionalCodes).
struct AttendanceHrg {
  std::string_view firstAttendance;
  std::string_view oneProfessional;
  std::string_view severalProfessionals;
};
constexpr AttendanceHrg kAttendanceHrgs[] = {
    {"1", "WF01B", "WF02B"},
    {"3", "WF01D", "WF02D"},
    {"4", "WF01C", "WF02C"},
};
// Any other "FIRSTATT", "" included.
constexpr AttendanceHrg kOtherAttendance = {"", "WF01A", "WF02A"};
constexpr std::string_view kMultiProfessionalCodes[] = {"X622", "X623"};

// Writes both items together, so that the flag cannot describe an HRG of another source.
void SetHrg(DataRecord& record, std::string_view hrg, std::string_view method) {
  record.SetItem(items::kHrg, hrg);
  record.SetItem(items::kGroupingMethodFlag, method);
}

// One matching code anywhere in the list is enough, and an empty list counts as one professional.
bool SeveralProfessionals(const ItemList& procedures) {
  return std::any_of(procedures.begin(), procedures.end(), [](const std::string& code) {
    return std::find(std::begin(kMultiProfessionalCodes), std::end(kMultiProfessionalCodes),
                     code) != std::end(kMultiProfessionalCodes);
  });
}

// The text must match exactly: "3" finds its row, while "03" falls through to the row for other
// values. The result refers to a constant, so it stays valid after the call.
const AttendanceHrg& AttendanceOf(std::string_view firstAttendance) {
  for (const AttendanceHrg& attendance : kAttendanceHrgs) {
    if (attendance.firstAttendance == firstAttendance) return attendance;
  }
  return kOtherAttendance;
}

using Tables = NACHrgSelection::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::procHier, lists::kProcHier},
    {&Tables::procedures, triggers::kCore1, triggers::kOpcs},
    {&Tables::defaults, triggers::kCore5, triggers::kDefault},
};

}  // namespace

bool NACHrgSelection::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                 PrepareStatus& status) {
  return tables_.Find("the outpatient HRG selection", evaluator, kNeeds, data, status);
}

StepOutcome NACHrgSelection::Run(DataRecord& record) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  // Tested first, so that a procedure HRG already on the record cannot win over an error.
  if (!record.errors().empty()) {
    SetHrg(record, kUngroupedHrg, kUngroupedMethod);
    return StepOutcome::kErrorHrg;
  }
  const std::string procedureHrg = record.Item(items::kProcHrg);
  if (!procedureHrg.empty()) {
    SetHrg(record, procedureHrg, kProcedureMethod);
  } else if (!ChooseAssessmentHrg(record) && !ChooseDefaultHrg(record)) {
    ChooseAttendanceHrg(record);
  }
  return StepOutcome::kMatched;
}

// Scans the whole list, skipping assessment codes that have no rank. With ranks 3, 5 and 5 at
// positions 0, 1 and 2, position 1 is returned.
std::optional<std::size_t> NACHrgSelection::FindAssessmentCode(const ItemList& procedures) const {
  std::optional<std::size_t> best;
  // Starts below zero so that a code of rank 0 can still be chosen.
  int64_t bestRank = -1;
  for (std::size_t position = 0; position < procedures.size(); ++position) {
    if (!procedures[position].starts_with(kAssessmentPrefix)) continue;
    const auto ranked = tables_->procHier->find(procedures[position]);
    // Only a higher rank wins, so among equal ranks the first stays.
    if (ranked != tables_->procHier->end() && ranked->second > bestRank) {
      bestRank = ranked->second;
      best = position;
    }
  }
  return best;
}

// Only the best ranked code is looked up. When none of its candidates holds, the codes of lower
// rank are not tried and Run goes on to the default table.
bool NACHrgSelection::ChooseAssessmentHrg(DataRecord& record) const {
  const ItemList& procedures = record.List(items::kProcedure);
  const std::optional<std::size_t> best = FindAssessmentCode(procedures);
  if (!best) return false;
  // A copy, because evaluating rules may add items to the record while the code is in use.
  const std::string code = procedures[*best];
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->procedures, code, Variant::kPlain);
  if (!found.matched()) return false;
  // The error code is kept beside the HRG and does not stop the candidate's result from being
  // used.
  if (found.candidate->secondText.starts_with(kErrorCodePrefix)) {
    record.SetItem(items::kHrgError, found.candidate->secondText);
  }
  SetHrg(record, found.candidate->result, kProcedureMethod);
  return true;
}

// The key is the same for every record, so records get different defaults only through the rules
// evaluated on them.
bool NACHrgSelection::ChooseDefaultHrg(DataRecord& record) const {
  const TriggerLookup found = LookUpCode(tables_.evaluator(), record, *tables_->defaults,
                                         triggers::kDefaultValue, Variant::kPlain);
  if (!found.matched()) return false;
  SetHrg(record, found.candidate->result, kDefaultMethod);
  return true;
}

// For example, "FIRSTATT" "3" with a procedure "X623" gives "WF02D", and "2" without a
// multi-professional code gives "WF01A", both with the flag "O".
void NACHrgSelection::ChooseAttendanceHrg(DataRecord& record) {
  const bool several = SeveralProfessionals(record.List(items::kProcedure));
  const AttendanceHrg& attendance = AttendanceOf(record.Item(items::kFirstatt));
  TraceDecision(record, [&] {
    return std::string(
               "no procedure, assessment or default HRG: the attendance HRG of "
               "FIRSTATT \"") +
           record.Item(items::kFirstatt) + "\" for " +
           (several ? "several professionals" : "one professional");
  });
  SetHrg(record, several ? attendance.severalProfessionals : attendance.oneProfessional,
         kAttendanceMethod);
}

}  // namespace grouper
