/*
 * Resolves an item name, plain and suffixed, to catalogue ids.
 */
#include "refdata/ConditionItem.h"

namespace grouper {
namespace {

constexpr std::string_view kReceivedSuffix = "Old";

}  // namespace

// receivedId is built from name, so name must stay declared before it.
ConditionItem::ConditionItem(std::string_view item)
    : name(item),
      id(FindItemId(item)),
      receivedId(FindItemId(name + std::string(kReceivedSuffix))) {
  if (id) kind = SpecOf(*id).kind;
}

}  // namespace grouper
