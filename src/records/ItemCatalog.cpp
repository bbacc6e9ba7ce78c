#include "records/ItemCatalog.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// The first eight bytes of a name as one number, zero beyond its end.
constexpr uint64_t PrefixOf(std::string_view name) {
  uint64_t prefix = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    prefix |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return prefix;
}

// The catalogue's ids grouped by the length of their names: a name is compared only with
// the few of its own length, first by its first eight bytes at once. Faster than hashing
// the name, which matters since every member of every request is looked up here.
struct LengthIndex {
  std::array<ItemId, kItemCatalogSize> ids{};         // by length, then catalogue order
  std::array<uint64_t, kItemCatalogSize> prefixes{};  // of the names, in the same order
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
    const std::size_t at = next[kItemCatalog[id].name.size()]++;
    index.ids[at] = static_cast<ItemId>(id);
    index.prefixes[at] = PrefixOf(kItemCatalog[id].name);
  }
  return index;
}

constexpr LengthIndex kIndex = BuildIndex();

}  // namespace

std::optional<ItemId> FindItemId(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return std::nullopt;
  const uint64_t prefix = PrefixOf(name);
  for (std::size_t at = kIndex.start[name.size()]; at < kIndex.start[name.size() + 1]; ++at) {
    if (kIndex.prefixes[at] != prefix) continue;
    if (name.size() <= 8) return kIndex.ids[at];
    const std::string_view candidate = kItemCatalog[kIndex.ids[at]].name;
    if (std::memcmp(candidate.data() + 8, name.data() + 8, name.size() - 8) == 0) {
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
