#include "protocol/FieldDefinition.h"

#include "protocol/AttributeTables.h"
#include "records/ItemTypeTable.h"

namespace grouper {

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

FieldDefinition DefineField(std::string_view mode, std::string_view field) {
  return FieldDefinition{field, TypeTextOf(field), AttributesOf(mode, field)};
}

}  // namespace grouper
