// The two static attribute tables of the schema: the default attributes of a field, and
// the per-mode entries that replace them. Descriptive only: no step applies them.
#ifndef GROUPER_PROTOCOL_ATTRIBUTETABLES_H_
#define GROUPER_PROTOCOL_ATTRIBUTETABLES_H_

#include <span>
#include <string_view>

#include "protocol/FieldDefinition.h"
#include "records/TextKey.h"

namespace grouper {

using AttributeTable = TextMap<std::span<const FieldAttribute>>;

// Field name -> attributes (44 fields).
const AttributeTable& DefaultAttributeTable();
// Mode short name -> field name -> attributes.
const TextMap<AttributeTable>& ModeAttributeTable();

// The attributes of `field` in `mode`: the mode's entry, else the default entry, else none.
std::span<const FieldAttribute> AttributesOf(std::string_view mode, std::string_view field);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_ATTRIBUTETABLES_H_
