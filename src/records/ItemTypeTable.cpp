/*
 * Derives both answers from the catalogue, so an item added there with a kind is counted without a
 * change here.
 */
#include "records/ItemTypeTable.h"

namespace grouper {

ItemKind KindOfItem(std::string_view name) {
  const std::optional<ItemId> id = FindItemId(name);
  return id ? SpecOf(*id).kind : ItemKind::kNone;
}

int ItemTypeTableSize() {
  int size = 0;
  for (const ItemSpec& spec : kItemCatalog) {
    if (spec.kind != ItemKind::kNone) ++size;
  }
  return size;
}

}  // namespace grouper
