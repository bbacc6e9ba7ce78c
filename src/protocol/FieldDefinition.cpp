/*
 * Builds the schema's description of a field from its name alone: the type text follows from the
 * item's kind, and the attributes come from the mode's overrides or else from the item catalogue.
 */
#include "protocol/FieldDefinition.h"

#include "records/ItemTypeTable.h"

namespace grouper {
namespace {

std::span<const FieldAttribute> AttributesOf(std::span<const FieldAttributeOverride> overrides,
                                             std::string_view field) {
  for (const FieldAttributeOverride& own : overrides) {
    // The first match wins and replaces the catalogue's attributes as a whole, even when its own
    // list is empty.
    if (own.field == field) return own.attributes;
  }
  const std::optional<ItemId> id = FindItemId(field);
  return id ? SpecOf(*id).attributes : std::span<const FieldAttribute>();
}

}  // namespace

std::string_view TypeTextOf(std::string_view field) {
  switch (KindOfItem(field)) {
    case ItemKind::kSingle:
      return "string";
    case ItemKind::kList:
      return "stringarray";
    case ItemKind::kNone:
      break;
  }
  return "default";
}

FieldDefinition DefineField(std::span<const FieldAttributeOverride> overrides,
                            std::string_view field) {
  return FieldDefinition{field, TypeTextOf(field), AttributesOf(overrides, field)};
}

}  // namespace grouper
