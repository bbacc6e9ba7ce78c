#include "modes/pcc/PCCHrgStep.h"

#include <limits>
#include <string>

#include "records/ItemNames.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

constexpr std::string_view kHierarchy = "PCCHier";
constexpr std::string_view kActivityGrouping = "PCC1";
constexpr std::string_view kRefinementGrouping = "PCC2";
constexpr std::string_view kRefinementField = "HRG6";

// An HRG is refined by the entry of its first four characters.
constexpr std::size_t kRefinementKeyLength = 4;
// A candidate error code of this prefix is kept on the day as "HRG_ERROR".
constexpr std::string_view kErrorCodePrefix = "UZ";

// The HRG of long-term ventilation and airway support, and how many consecutive days of
// it a request may carry before the activity is recoded.
constexpr std::string_view kLongTermHrg = "XB06Z";
constexpr int64_t kLongTermDays = 90;

// Each long-term activity code with the code it becomes after kLongTermDays days.
struct LongTermCode {
  std::string_view code;
  std::string_view recoded;
  int64_t LongTermRuns::*run;
};
constexpr LongTermCode kLongTermCodes[] = {
    {"52", "57", &LongTermRuns::code52},
    {"53", "58", &LongTermRuns::code53},
};

void Recode(ItemList& codes, std::string_view code, std::string_view recoded) {
  for (std::string& entry : codes) {
    if (entry == code) entry = recoded;
  }
}

using Tables = PCCHrgStep::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::hierarchy, kHierarchy},
    {&Tables::activities, kActivityGrouping, items::kCcac},
    {&Tables::refinements, kRefinementGrouping, kRefinementField},
};

}  // namespace

bool PCCHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                            PrepareStatus& status) {
  return tables_.Find("the paediatric critical care step", evaluator, kNeeds, data, status);
}

StepOutcome PCCHrgStep::Run(DataRecord& record, LongTermRuns& runs) const {
  if (!tables_.ready()) return StepOutcome::kNotRun;
  const std::optional<std::size_t> position = FindDominantCode(record);
  if (!position) return StepOutcome::kNotRun;
  StepOutcome outcome = FindDayHrg(record, *position);
  for (const LongTermCode& longTerm : kLongTermCodes) {
    const std::optional<StepOutcome> regrouped =
        FollowRun(record, longTerm.code, longTerm.recoded, runs.*longTerm.run);
    if (regrouped) outcome = *regrouped;
  }
  return outcome;
}

std::optional<std::size_t> PCCHrgStep::FindDominantCode(DataRecord& record) const {
  const ItemList& codes = record.List(items::kCcac);
  std::optional<std::size_t> dominant;
  int32_t bestRank = 0;  // a code must rank above 0 to dominate
  for (std::size_t position = 0; position < codes.size(); ++position) {
    const auto ranked = tables_->hierarchy->find(codes[position]);
    // Only a higher rank wins, so among equal ranks the first stays.
    if (ranked != tables_->hierarchy->end() && ranked->second > bestRank) {
      bestRank = ranked->second;
      dominant = position;
    }
  }
  if (dominant) {
    const std::string code = codes[*dominant];
    record.SetItem(items::kDomCC, code);
  }
  return dominant;
}

StepOutcome PCCHrgStep::FindDayHrg(DataRecord& record, std::size_t position) const {
  const std::string code = record.Item(items::kDomCC);
  record.SetItem(items::kGateTriggerPos, std::to_string(position));
  // The field named is "Procedure" although the position counts in "CCAC": rules written
  // for this table may read the procedures after that position, and reference data may be
  // written against exactly that, so it stays as it is.
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  const TriggerLookup found =
      LookUpCode(tables_.evaluator(), record, *tables_->activities, code, Variant::kDgvpAware);
  if (!found.matched()) return found.outcome;
  const std::string hrg = found.candidate->result;
  record.SetItem(items::kHrg, hrg);
  if (found.candidate->secondText.starts_with(kErrorCodePrefix)) {
    record.SetItem(items::kHrgError, found.candidate->secondText);
  }
  const std::string key = hrg.substr(0, kRefinementKeyLength);
  const TriggerLookup refined =
      LookUpCode(tables_.evaluator(), record, *tables_->refinements, key, Variant::kDgvpAware);
  if (!refined.matched()) return found.outcome;
  record.SetItem(items::kHrg, refined.candidate->result);
  return refined.outcome;
}

std::optional<StepOutcome> PCCHrgStep::FollowRun(DataRecord& record, std::string_view code,
                                                 std::string_view recoded, int64_t& run) const {
  // "HRG" is created as "" when the day's search wrote none.
  const bool longTermDay =
      record.Item(items::kHrg) == kLongTermHrg && record.Item(items::kDomCC) == code;
  if (!longTermDay) {
    run = 0;
    return std::nullopt;
  }
  if (run < std::numeric_limits<int64_t>::max()) ++run;
  if (run <= kLongTermDays) return std::nullopt;
  Recode(record.List(items::kCcac), code, recoded);
  const std::optional<std::size_t> position = FindDominantCode(record);
  if (!position) return std::nullopt;
  return FindDayHrg(record, *position);
}

}  // namespace grouper
