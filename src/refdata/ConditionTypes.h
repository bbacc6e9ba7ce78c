// The names of the rule condition types, as the rule file writes them.
#ifndef GROUPER_REFDATA_CONDITIONTYPES_H_
#define GROUPER_REFDATA_CONDITIONTYPES_H_

#include <optional>
#include <string_view>

#include "refdata/ReferenceTypes.h"

namespace grouper {

// The condition type whose name is `name`, ignoring letter case; nullopt for none.
std::optional<ConditionType> FindConditionType(std::string_view name);

// The name of `type` as the type table spells it ("DataItemInList", ...).
std::string_view ConditionTypeName(ConditionType type);

}  // namespace grouper

#endif  // GROUPER_REFDATA_CONDITIONTYPES_H_
