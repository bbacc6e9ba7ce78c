// What the schema says about one field of a mode: its name, its type text and its
// ordered attributes, from the item-type table and the two attribute tables.
#ifndef GROUPER_PROTOCOL_FIELDDEFINITION_H_
#define GROUPER_PROTOCOL_FIELDDEFINITION_H_

#include <span>
#include <string_view>
#include <utility>

namespace grouper {

// One (attribute name, value) pair; every value is text.
using FieldAttribute = std::pair<std::string_view, std::string_view>;

struct FieldDefinition {
  std::string_view name;
  std::string_view type;                       // "string", "stringarray" or "default"
  std::span<const FieldAttribute> attributes;  // in published order; static storage
};

// The definition of `field` in `mode`: the mode's own attribute entry when it has one,
// otherwise the default entry, otherwise no attributes.
FieldDefinition DefineField(std::string_view mode, std::string_view field);

// The type text of a field name: 1 -> "string", 2 -> "stringarray", other -> "default".
std::string_view TypeTextOf(std::string_view field);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_FIELDDEFINITION_H_
