// What the schema says about one field of a mode: its name, its type text and its
// ordered attributes, from the item catalogue and the mode's own attribute overrides.
#ifndef GROUPER_PROTOCOL_FIELDDEFINITION_H_
#define GROUPER_PROTOCOL_FIELDDEFINITION_H_

#include <span>
#include <string_view>

#include "records/FieldAttribute.h"

namespace grouper {

struct FieldDefinition {
  std::string_view name;
  std::string_view type;                       // "string", "stringarray" or "default"
  std::span<const FieldAttribute> attributes;  // in published order; static storage
};

// The definition of `field` in a mode with `overrides`: the mode's own entry when it has
// one, otherwise the catalogue's default attributes, otherwise no attributes.
FieldDefinition DefineField(std::span<const FieldAttributeOverride> overrides,
                            std::string_view field);

// The type text of a field name: 1 -> "string", 2 -> "stringarray", other -> "default".
std::string_view TypeTextOf(std::string_view field);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_FIELDDEFINITION_H_
