#include "records/ItemCatalog.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace grouper {
namespace {

// The longest name the catalogue holds.
constexpr std::size_t LongestName() {
  std::size_t longest = 0;
  for (const ItemSpec& spec : kItemCatalog) longest = std::max(longest, spec.name.size());
  return longest;
}
constexpr std::size_t kLongestName = LongestName();

// The catalogue's ids grouped by the length of their names: a name is compared only with
// the few of its own length, first by its first byte. Faster than hashing the name, which
// matters since every member of every request is looked up here.
struct LengthIndex {
  std::array<ItemId, kItemCatalogSize> ids{};         // by length, then catalogue order
  std::array<std::size_t, kLongestName + 2> start{};  // where each length's ids begin
};

constexpr LengthIndex BuildIndex() {
  LengthIndex index;
  for (const ItemSpec& spec : kItemCatalog) ++index.start[spec.name.size() + 1];
  for (std::size_t length = 1; length < index.start.size(); ++length) {
    index.start[length] += index.start[length - 1];
  }
  std::array<std::size_t, kLongestName + 2> next = index.start;
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    index.ids[next[kItemCatalog[id].name.size()]++] = static_cast<ItemId>(id);
  }
  return index;
}

constexpr LengthIndex kIndex = BuildIndex();

}  // namespace

std::optional<ItemId> FindItemId(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return std::nullopt;
  for (std::size_t at = kIndex.start[name.size()]; at < kIndex.start[name.size() + 1]; ++at) {
    const std::string_view candidate = kItemCatalog[kIndex.ids[at]].name;
    if (candidate.front() == name.front() &&
        std::memcmp(candidate.data(), name.data(), name.size()) == 0) {
      return kIndex.ids[at];
    }
  }
  return std::nullopt;
}

std::vector<ItemName> ShownItems(std::span<const std::string> names) {
  std::vector<ItemName> shown;
  for (const std::string& name : names) {
    const std::optional<ItemId> id = FindItemId(name);
    if (id && SpecOf(*id).kind != ItemKind::kNone) shown.push_back(ItemName{SpecOf(*id).name, *id});
  }
  return shown;
}

}  // namespace grouper
