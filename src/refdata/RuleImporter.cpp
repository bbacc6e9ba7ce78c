#include "refdata/RuleImporter.h"

#include <string_view>

#include "records/ItemNames.h"
#include "refdata/ConditionTypes.h"
#include "refdata/DataNumber.h"
#include "refdata/NamedEntryCache.h"
#include "refdata/PendingRun.h"

namespace grouper {
namespace {

constexpr std::string_view kMissingList = "InputRules - Rule list missing from list database";
constexpr std::string_view kNoNewList = "Default";
constexpr std::string_view kComplicationListMark = "_CC";
constexpr std::string_view kEpisodeDurationArrayTo = "4";

enum Column : std::size_t { kRuleName, kTypeName, kItem, kFrom, kTo, kThreshold, kListName };

// What an empty column takes over: the values of the last stored condition.
struct CarriedValues {
  int32_t from = 0;
  int32_t to = 0;
  const CodeList* list = nullptr;
};

// Sets from, to and threshold of `condition` from the row. False when a present number
// is not valid; the condition then has from 1, to 1 and threshold 0.
void SetRange(const TableRows& row, const CarriedValues& carried, RuleCondition& condition) {
  std::optional<int32_t> from = row[kFrom].empty() ? carried.from : ParseDataNumber(row[kFrom]);
  std::optional<int32_t> to = row[kTo].empty() ? carried.to : ParseDataNumber(row[kTo]);
  std::optional<int32_t> threshold = row[kThreshold].empty() ? 0 : ParseDataNumber(row[kThreshold]);
  if (!from || !to || !threshold) {
    condition.from = 1;
    condition.to = 1;
    condition.threshold = 0;
    return;
  }
  condition.from = *from;
  condition.to = *to;
  // Only the low 16 bits are kept, as a signed value.
  condition.threshold = static_cast<int16_t>(static_cast<uint16_t>(*threshold & 0xFFFF));
}

// The list items that the APC mode builds replace the item for complication lists and
// for the episode duration array.
std::string_view AdjustedItem(std::string_view item, std::string_view listName,
                              std::string_view to) {
  if (item == items::kDiagnosis && listName.find(kComplicationListMark) != std::string_view::npos) {
    return items::kDiagnosisCC;
  }
  if (item == items::kEpiDur && to == kEpisodeDurationArrayTo) return items::kEpiDurArray;
  return item;
}

// ImportRules, with the conditions of the last rule left in `pending`.
ImportOutcome ReadRuleRows(TableRows& rows, const TextMap<CodeList>& lists, TextMap<Rule>& rules,
                           PendingRun<RuleCondition>& pending) {
  CarriedValues carried;
  NamedEntryCache<Rule> named(rules);
  while (rows.Next()) {
    if (rows[kRuleName].empty()) continue;
    const std::optional<ConditionType> type = FindConditionType(rows[kTypeName]);
    if (!type) continue;

    RuleCondition condition;
    condition.type = *type;
    SetRange(rows, carried, condition);
    const std::string_view listName = rows[kListName];
    if (listName.empty() || listName == kNoNewList) {
      condition.list = carried.list;
    } else {
      auto found = lists.find(listName);
      if (found == lists.end()) {
        return LoadError{std::string(kMissingList), std::string(listName), kListsFile};
      }
      condition.list = &found->second;
    }
    condition.item = AdjustedItem(rows[kItem], listName, rows[kTo]);

    pending.Add(named.Find(rows[kRuleName]), std::move(condition));
    const RuleCondition& stored = pending.back();
    carried = CarriedValues{stored.from, stored.to, stored.list};
  }
  return std::nullopt;
}

}  // namespace

// The conditions read before a load error stay in their rules, as those of a whole file do.
ImportOutcome ImportRules(TableRows& rows, const TextMap<CodeList>& lists, TextMap<Rule>& rules) {
  PendingRun<RuleCondition> pending;  // the rule map's entries never move
  const ImportOutcome outcome = ReadRuleRows(rows, lists, rules, pending);
  pending.Flush();
  return outcome;
}

}  // namespace grouper
