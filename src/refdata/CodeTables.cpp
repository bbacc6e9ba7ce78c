/*
 * Finds a code by its text, the fallback that CodeList::Value hands to its sealed form.
 */
#include "refdata/CodeTables.h"

namespace grouper {

std::optional<int32_t> CodeList::ValueByText(std::string_view code) const {
  const auto found = find(code);
  if (found == end()) return std::nullopt;
  return found->second;
}

}  // namespace grouper
