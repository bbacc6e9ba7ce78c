// The item a rule condition tests, resolved against the item catalogue once, when the
// condition is made, so that evaluating it never looks a name up again.
#ifndef GROUPER_REFDATA_CONDITIONITEM_H_
#define GROUPER_REFDATA_CONDITIONITEM_H_

#include <optional>
#include <string>
#include <string_view>

#include "records/ItemCatalog.h"

namespace grouper {

struct ConditionItem {
  ConditionItem() = default;
  ConditionItem(std::string_view item);  // NOLINT: a condition's item is written as its name
  ConditionItem(const char* item) : ConditionItem(std::string_view(item)) {}         // NOLINT
  ConditionItem(const std::string& item) : ConditionItem(std::string_view(item)) {}  // NOLINT

  std::string name;                 // as the rule names it
  std::optional<ItemId> id;         // nullopt when the catalogue lacks the name
  ItemKind kind = ItemKind::kNone;  // kNone also for a name the catalogue lacks
  // The item's copy as received ("ProcedureOld" for "Procedure"); nullopt when the
  // catalogue lacks that name, which is then looked up by name.
  std::optional<ItemId> receivedId;
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_CONDITIONITEM_H_
