#include "records/ItemCatalog.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Eight bytes of a name from `from` on as one number, zero beyond its end.
constexpr uint64_t WordOf(std::string_view name, std::size_t from) {
  uint64_t word = 0;
  for (std::size_t i = from; i < name.size() && i < from + 8; ++i) {
    word |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * (i - from));
  }
  return word;
}

// The catalogue's ids grouped by the length of their names: a name is compared only with
// the few of its own length, sixteen bytes at a time. Faster than hashing the name, which
// matters since every member of every request is looked up here.
struct LengthIndex {
  std::array<ItemId, kItemCatalogSize> ids{};         // by length, then catalogue order
  std::array<uint64_t, kItemCatalogSize> heads{};     // bytes 0 to 7 of the names, in that order
  std::array<uint64_t, kItemCatalogSize> tails{};     // bytes 8 to 15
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
    index.heads[at] = WordOf(kItemCatalog[id].name, 0);
    index.tails[at] = WordOf(kItemCatalog[id].name, 8);
  }
  return index;
}

constexpr LengthIndex kIndex = BuildIndex();

// WordOf at run time: whole words loaded at once where the processor's byte order allows.
uint64_t LoadWord(std::string_view name, std::size_t from) {
  if constexpr (std::endian::native == std::endian::little) {
    if (name.size() >= from + 8) {
      uint64_t word;
      std::memcpy(&word, name.data() + from, 8);
      return word;
    }
  }
  return WordOf(name, from);
}

}  // namespace

std::optional<ItemId> FindItemId(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return std::nullopt;
  const uint64_t head = LoadWord(name, 0);
  const uint64_t tail = LoadWord(name, 8);
  for (std::size_t at = kIndex.start[name.size()]; at < kIndex.start[name.size() + 1]; ++at) {
    if (kIndex.heads[at] != head || kIndex.tails[at] != tail) continue;
    if (name.size() <= 16) return kIndex.ids[at];
    const std::string_view candidate = kItemCatalog[kIndex.ids[at]].name;
    if (std::memcmp(candidate.data() + 16, name.data() + 16, name.size() - 16) == 0) {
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
