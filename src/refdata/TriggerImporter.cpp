#include "refdata/TriggerImporter.h"

#include <string_view>

#include "refdata/PendingRun.h"

namespace grouper {
namespace {

constexpr std::string_view kMissingCandidateRule = "ImportTriggers  - Rule missing from table";
constexpr std::string_view kMissingTriggerRule =
    "ImportTriggers  - Trigger rule missing from table";
constexpr std::string_view kMissingCombinationRule = "ImportCombination - Rule missing from table";

// Combination rows of these groupings are filed with the procedure codes.
constexpr std::string_view kCombinationField = "Combination";
constexpr std::string_view kProcedureField = "OPCS";
constexpr std::string_view kCombinedGroupingPrefixes[] = {"Core", "URad"};

// The values are the column indexes passed to TableRows, so their order is that of the file and
// kUnused has to keep its place.
enum TriggerColumn : std::size_t {
  kGrouping,
  kField,
  kValue,
  kCandidateRule,
  kHrg,
  kUnused,
  kTriggerRule,
  kErrorCode,
};

enum CombinationColumn : std::size_t { kKeyCode, kCombinationRule, kReplacement };

// The result may view the row's own text, which is why ImportTriggers copies it before comparing
// it with later rows.
std::string_view TriggerField(std::string_view grouping, std::string_view field) {
  if (field != kCombinationField) return field;
  for (std::string_view prefix : kCombinedGroupingPrefixes) {
    if (grouping.starts_with(prefix)) return kProcedureField;
  }
  return field;
}

// An existing entry comes back with its contents untouched, so repeated keys add to it.
template <typename Map>
typename Map::mapped_type& EntryOf(Map& table, std::string_view key) {
  return table.try_emplace(std::string(key)).first->second;
}

const Rule* FindRule(const TextMap<Rule>& rules, std::string_view name) {
  auto found = rules.find(name);
  return found == rules.end() ? nullptr : &found->second;
}

// Adds `candidate` to the last group of `entry` when that group has `triggerRule`, else to
// a new group after it.
void AddCandidate(TriggerEntry& entry, const Rule* triggerRule, TriggerCandidate candidate,
                  PendingRun<TriggerCandidate>& pending) {
  if (entry.empty() || entry.back().triggerRule != triggerRule) {
    pending.Flush();  // the groups may move when the entry grows
    entry.emplace_back().triggerRule = triggerRule;
  }
  pending.Add(entry.back().candidates, std::move(candidate));
}

// ImportTriggers, with the candidates of the last group left in `pending`.
ImportOutcome ReadTriggerRows(TableRows& rows, const TextMap<Rule>& rules,
                              TextMap<TextMap<TriggerTable>>& triggers,
                              PendingRun<TriggerCandidate>& pending) {
  // Rows of one table, of one entry and of one trigger rule usually follow each other:
  // what the last row found is kept. The nodes of the outer maps never move; an entry of
  // the open-addressed table may move when a value is added, which is exactly when `entry`
  // and `value` are found again.
  TriggerTable* table = nullptr;
  std::string grouping;
  std::string field;
  TriggerEntry* entry = nullptr;
  std::string_view value;  // the key of entry, inside table
  const Rule* triggerRule = nullptr;
  std::string_view triggerRuleName;  // the key of triggerRule, inside rules
  while (rows.Next()) {
    if (rows[kHrg].empty()) continue;
    const Rule* candidateRule = FindRule(rules, rows[kCandidateRule]);
    if (candidateRule == nullptr) {
      return LoadError{std::string(kMissingCandidateRule), std::string(rows[kCandidateRule]),
                       kRuleDefsFile};
    }
    if (triggerRule == nullptr || rows[kTriggerRule] != triggerRuleName) {
      auto found = rules.find(rows[kTriggerRule]);
      if (found == rules.end()) {
        return LoadError{std::string(kMissingTriggerRule), std::string(rows[kTriggerRule]),
                         kRuleDefsFile};
      }
      triggerRule = &found->second;
      triggerRuleName = found->first;
    }
    const std::string_view rowField = TriggerField(rows[kGrouping], rows[kField]);
    if (table == nullptr || rows[kGrouping] != grouping || rowField != field) {
      grouping.assign(rows[kGrouping]);
      field.assign(rowField);
      table = &EntryOf(EntryOf(triggers, grouping), field);
      entry = nullptr;
    }
    if (entry == nullptr || rows[kValue] != value) {
      pending.Flush();
      auto found = table->try_emplace(std::string(rows[kValue])).first;
      entry = &found->second;
      value = found->first;
    }
    AddCandidate(
        *entry, triggerRule,
        TriggerCandidate{std::string(rows[kHrg]), std::string(rows[kErrorCode]), candidateRule, {}},
        pending);
  }
  return std::nullopt;
}

}  // namespace

// The candidates read before a load error stay in the table, as those of a whole file do.
ImportOutcome ImportTriggers(TableRows& rows, const TextMap<Rule>& rules,
                             TextMap<TextMap<TriggerTable>>& triggers) {
  PendingRun<TriggerCandidate> pending;  // moved into their group before the entry may move
  const ImportOutcome outcome = ReadTriggerRows(rows, rules, triggers, pending);
  pending.Flush();
  return outcome;
}

ImportOutcome ImportCombinations(TableRows& rows, const TextMap<Rule>& rules,
                                 CombinationTable& combinations) {
  while (rows.Next()) {
    if (rows[kKeyCode].empty()) continue;
    const Rule* rule = FindRule(rules, rows[kCombinationRule]);
    if (rule == nullptr) {
      return LoadError{std::string(kMissingCombinationRule), std::string(rows[kCombinationRule]),
                       kRuleDefsFile};
    }
    // Reached only with a known rule, so a failing row leaves no empty entry. Rows that share a
    // key code queue up in file order, with an empty error code.
    EntryOf(combinations, rows[kKeyCode])
        .push_back(TriggerCandidate{std::string(rows[kReplacement]), std::string(), rule, {}});
  }
  return std::nullopt;
}

}  // namespace grouper
