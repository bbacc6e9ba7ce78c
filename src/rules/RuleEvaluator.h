// Decides whether a rule holds for a record, and which candidate of a trigger entry a
// record selects. One evaluator is shared by all steps of one mode processor.
#ifndef GROUPER_RULES_RULEEVALUATOR_H_
#define GROUPER_RULES_RULEEVALUATOR_H_

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/ListLookup.h"
#include "rules/ListScanIndex.h"

namespace grouper {

class ConditionMemo;
class TraceSink;
class TriggerScreen;
struct RulePlace;

// Whether conditions on procedure lists pass over the record's dominant procedure once.
enum class Variant { kPlain, kDgvpAware };

// The outcome of a trigger evaluation: the group whose trigger rule held and its first
// candidate whose rule held. Both point into the reference data.
struct TriggerChoice {
  const TriggerGroup* group;
  const TriggerCandidate* candidate;
};

class RuleEvaluator {
 public:
  RuleEvaluator() = default;

  // Takes the lists "Approach" and "Site" as the qualifier lists, replacing any of an
  // earlier preparation. False when either is missing; the evaluator then has no
  // qualifier lists at all, so nothing of an earlier load is kept.
  // REQUIRES: `data` outlives every later evaluation.
  bool Prepare(const ReferenceData& data);
  // As Prepare, reporting each missing qualifier list to `status`.
  bool Prepare(const ReferenceData& data, PrepareStatus& status);

  // Makes `approach` and then `site` the qualifier lists.
  // REQUIRES: both outlive every later evaluation.
  void UseQualifierLists(const CodeList& approach, const CodeList& site);

  // True when every condition of `rule` holds for `record`; false for a null rule. May
  // create the empty single items "DGVP", "GateTriggerField" and "GateTriggerPos", and
  // changes nothing else. Safe to call from many threads on different records.
  bool Evaluate(DataRecord& record, const Rule* rule, Variant variant) const;
  // The same, with membership tests over a list item that one of `scans` indexes made
  // through that index. REQUIRES: each index is of its list as the list is now.
  bool Evaluate(DataRecord& record, const Rule* rule, Variant variant,
                std::span<const ListScanIndex> scans) const;
  // As Evaluate of the candidate's rule, read from the candidate's copy of it.
  bool Evaluate(DataRecord& record, const TriggerCandidate& candidate, Variant variant,
                std::span<const ListScanIndex> scans) const;

  // The first group of `entry` whose trigger rule holds and that has a holding candidate,
  // with that candidate; nullopt when there is none. Every rule is evaluated in `variant`.
  // With `screen`, the screen of `entry`, the groups it rules out are passed over unread.
  std::optional<TriggerChoice> EvaluateTriggers(DataRecord& record, const TriggerEntry& entry,
                                                Variant variant,
                                                const TriggerScreen* screen = nullptr) const;

  // True when `code` is in one of the qualifier lists: an approach or site code that
  // qualifies the procedure before it.
  bool IsQualifier(std::string_view code) const;

 private:
  // Evaluate, reading the rule's conditions from `conditions` (its copy in the rule arena)
  // unless that is empty. Sums come from `memo` when it has them, and are kept there; with
  // a null memo every sum is worked out anew.
  bool EvaluateRule(DataRecord& record, const Rule* rule, RuleConditions conditions,
                    Variant variant, std::span<const ListScanIndex> scans,
                    ConditionMemo* memo) const;
  // True when every one of the loaded `conditions` holds; no trace is made.
  bool AllHold(DataRecord& record, RuleConditions conditions, Variant variant, ConditionMemo* memo,
               std::span<const ListScanIndex> scans = {}) const;
  // Whether `condition` holds, looking codes up in its list through its lookup fields.
  bool Holds(DataRecord& record, const LoadedCondition& condition, Variant variant,
             std::span<const ListScanIndex> scans, ConditionMemo* memo) const;
  // Evaluate and EvaluateTriggers for a record whose request asked for a trace: the same
  // decisions, each reported to `sink`. `place` is null for a rule outside a trigger entry.
  bool EvaluateTraced(DataRecord& record, const Rule* rule, Variant variant, TraceSink& sink,
                      const RulePlace* place) const;
  std::optional<TriggerChoice> EvaluateTriggersTraced(DataRecord& record, const TriggerEntry& entry,
                                                      Variant variant, TraceSink& sink) const;

  std::array<const CodeList*, 2> qualifierLists_{};  // "Approach", then "Site"; not owned
};

}  // namespace grouper

#endif  // GROUPER_RULES_RULEEVALUATOR_H_
