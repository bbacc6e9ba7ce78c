#include "records/ItemCatalog.h"

#include "records/TextKey.h"

namespace grouper {
namespace {

TextMap<ItemId> BuildIndex() {
  TextMap<ItemId> index;
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    index.emplace(std::string(kItemCatalog[id].name), static_cast<ItemId>(id));
  }
  return index;
}

// Built when the library is loaded; read-only afterwards.
const TextMap<ItemId> kItemIndex = BuildIndex();

}  // namespace

std::optional<ItemId> FindItemId(std::string_view name) {
  auto found = kItemIndex.find(name);
  if (found == kItemIndex.end()) return std::nullopt;
  return found->second;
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
