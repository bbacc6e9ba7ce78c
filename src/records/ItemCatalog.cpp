#include "records/ItemCatalog.h"

#include <algorithm>
#include <array>

#include "records/TextKey.h"

namespace grouper {
namespace {

// The longest name the catalogue holds.
constexpr std::size_t LongestName() {
  std::size_t longest = 0;
  for (const ItemSpec& spec : kItemCatalog) longest = std::max(longest, spec.name.size());
  return longest;
}
constexpr std::size_t kLongestName = LongestName();

// An open-addressed table of the catalogue's ids, built at compile time: a name is hashed
// from its length and three of its bytes and compared with the one or two names in its
// slot's run. Every member of every request and every lookup by name comes here.
constexpr std::size_t kSlots = 1024;  // a power of two, several times the catalogue's size
constexpr ItemId kEmptySlot = kNoItemId;
static_assert(kItemCatalogSize < kNoItemId, "no catalogued id may be the empty slot");
static_assert(kItemCatalogSize * 4 <= kSlots, "the table must stay sparse");

constexpr std::size_t SlotOf(std::string_view name) {
  const auto byte = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(name[at]));
  };
  const std::size_t size = name.size();
  return (size * 97 + byte(0) * 31 + byte(size / 2) * 7 + byte(size - 1) * 131) & (kSlots - 1);
}

using SlotTable = std::array<ItemId, kSlots>;

constexpr SlotTable BuildSlots() {
  SlotTable slots{};
  for (ItemId& slot : slots) slot = kEmptySlot;
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    std::size_t at = SlotOf(kItemCatalog[id].name);
    while (slots[at] != kEmptySlot) at = (at + 1) & (kSlots - 1);
    slots[at] = static_cast<ItemId>(id);
  }
  return slots;
}

constexpr SlotTable kSlotTable = BuildSlots();

}  // namespace

ItemId ItemIdOrNone(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return kNoItemId;
  for (std::size_t at = SlotOf(name);; at = (at + 1) & (kSlots - 1)) {
    const ItemId id = kSlotTable[at];
    if (id == kEmptySlot || SameText(kItemCatalog[id].name, name)) return id;
  }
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
