#include "refdata/ConditionTypes.h"

#include <array>
#include <boost/algorithm/string/predicate.hpp>
#include <cstddef>

namespace grouper {
namespace {

// Indexed by the numbers of ConditionType.
constexpr std::array<std::string_view, 10> kConditionTypeNames = {
    "DataItemInList",
    "NestedDataItemInList",
    "DGVPInList",
    "NestedDGVPInList",
    "True",
    "SumListValues",
    "SumDistinctValues",
    "RelDataItemInList",
    "AllDataItemInList",
    "NextDataItemInList",
};

}  // namespace

std::optional<ConditionType> FindConditionType(std::string_view name) {
  // The data nearly always spells the names as the table does; the comparison that
  // ignores letter case, which is slow, is left for names of the right length only.
  for (std::size_t i = 0; i < kConditionTypeNames.size(); ++i) {
    if (name == kConditionTypeNames[i]) return static_cast<ConditionType>(i);
  }
  for (std::size_t i = 0; i < kConditionTypeNames.size(); ++i) {
    if (name.size() == kConditionTypeNames[i].size() &&
        boost::algorithm::iequals(name, kConditionTypeNames[i])) {
      return static_cast<ConditionType>(i);
    }
  }
  return std::nullopt;
}

std::string_view ConditionTypeName(ConditionType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kConditionTypeNames.size() ? kConditionTypeNames[index] : std::string_view();
}

}  // namespace grouper
