// The definitions loaded from the reference data: lists, validation lists, rule
// conditions, rules, trigger candidates, groups, entries and tables.
#ifndef GROUPER_REFDATA_REFERENCETYPES_H_
#define GROUPER_REFDATA_REFERENCETYPES_H_

#include <boost/container/small_vector.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/ItemNames.h"
#include "records/TextKey.h"
#include "refdata/CodeTables.h"
#include "refdata/ConditionItem.h"

namespace grouper {

// The condition types, numbered by their position in the type table.
enum class ConditionType : int32_t {
  kDataItemInList = 0,
  kNestedDataItemInList = 1,
  kDgvpInList = 2,
  kNestedDgvpInList = 3,
  kTrue = 4,
  kSumListValues = 5,
  kSumDistinctValues = 6,
  kRelDataItemInList = 7,
  kAllDataItemInList = 8,
  kNextDataItemInList = 9,
};

// One condition of a rule: a test of one item of a record against one list.
struct RuleCondition {
  ConditionType type = ConditionType::kTrue;
  ConditionItem item;              // the item tested
  const CodeList* list = nullptr;  // into the list table; not owned
  int32_t from = 0;                // first position tested, counting from 1
  int32_t to = 0;                  // last position tested
  int16_t threshold = 0;           // sum threshold or nesting depth
};

// A rule holds when all its conditions hold, in order.
using Rule = std::vector<RuleCondition>;

// A rule condition as the evaluator reads it: what a test needs, in one cache line, with
// the lookup fields of its list beside it, so that testing a code reads the list's slots
// only. The item's name stays with the condition it was made from.
struct alignas(64) LoadedCondition {
  LoadedCondition() = default;
  // `condition` with `view`, the view of its list (CodeList::PackedView) or empty.
  // REQUIRES: `condition` outlives this copy.
  LoadedCondition(const RuleCondition& condition, PackedCodeView view)
      : packed(view),
        list(condition.list),
        item(&condition.item),
        type(condition.type),
        from(condition.from),
        to(condition.to),
        id(condition.item.id),
        receivedId(condition.item.receivedId),
        threshold(condition.threshold),
        kind(condition.item.kind),
        procedureItem(condition.item.name.starts_with(items::kProcedure.name)) {}

  // In this order the fields fill the line exactly, the narrow ones last.
  PackedCodeView packed;                // empty: look codes up in list
  const CodeList* list = nullptr;       // into the list table; not owned
  const ConditionItem* item = nullptr;  // the item tested, with its name; not owned
  ConditionType type = ConditionType::kTrue;
  int32_t from = 0;                  // first position tested, counting from 1
  int32_t to = 0;                    // last position tested
  std::optional<ItemId> id;          // the item's; nullopt when the catalogue lacks it
  std::optional<ItemId> receivedId;  // the item's copy as received
  int16_t threshold = 0;             // sum threshold or nesting depth
  ItemKind kind = ItemKind::kNone;   // the item's
  // The item holds procedure codes ("Procedure", "ProcedureOld", ...), which the
  // DGVP-aware variant tests without the dominant procedure.
  bool procedureItem = false;
};
static_assert(sizeof(LoadedCondition) == 64, "a loaded condition is one cache line");

// A copy of a rule's conditions, made once the reference data is loaded, that lies in one
// array beside the copies of the rules named by the same trigger entries (RuleArena), so
// that evaluating an entry reads its rules one after the other instead of from scattered
// allocations. Empty before then; a rule without conditions also has an empty copy.
using RuleConditions = std::span<const LoadedCondition>;

struct TriggerCandidate {
  std::string result;          // the HRG, or the replacement code in the combination table
  std::string secondText;      // the error code that goes with an error HRG; "" for combinations
  const Rule* rule = nullptr;  // into the rule table; not owned
  RuleConditions conditions;   // rule's, in the arena
};

// A trigger group's rules as the rule arena holds them, gathered once the reference data
// is loaded: the trigger rule's copy, and the candidates' copies side by side, so that
// trying the candidates in turn reads one short array rather than every candidate.
// Empty before then.
struct GatheredGroup {
  RuleConditions trigger;                      // the trigger rule's copy
  std::span<const RuleConditions> candidates;  // the candidates' copies, in candidate order
};

struct TriggerGroup {
  const Rule* triggerRule = nullptr;         // into the rule table; not owned
  std::vector<TriggerCandidate> candidates;  // in file order
  GatheredGroup gathered;                    // in the rule arena
};

// The groups of one trigger value, in file order. Most entries have one group, held in
// the entry itself: a lookup finds it beside the key instead of waiting for memory again.
using TriggerEntry = boost::container::small_vector<TriggerGroup, 1>;

// Trigger value -> entry, for one grouping and trigger field. Open-addressed, since every
// step looks codes up here: entries, and the groups they hold, move while the table is
// filled, and stay put once it is loaded.
using TriggerTable = TextFlatMap<TriggerEntry>;

// Key code -> candidates, for the code-delete logic; open-addressed as TriggerTable.
using CombinationTable = TextFlatMap<std::vector<TriggerCandidate>>;

}  // namespace grouper

#endif  // GROUPER_REFDATA_REFERENCETYPES_H_
