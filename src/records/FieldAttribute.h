// One attribute that the schema publishes for a field: an (attribute name, value) pair.
#ifndef GROUPER_RECORDS_FIELDATTRIBUTE_H_
#define GROUPER_RECORDS_FIELDATTRIBUTE_H_

#include <span>
#include <string_view>
#include <utility>

namespace grouper {

// Every value is text.
using FieldAttribute = std::pair<std::string_view, std::string_view>;

// A mode's own attributes for one field, replacing the field's default attributes as a
// whole in that mode's schema.
struct FieldAttributeOverride {
  std::string_view field;
  std::span<const FieldAttribute> attributes;  // in published order; static storage
};

}  // namespace grouper

#endif  // GROUPER_RECORDS_FIELDATTRIBUTE_H_
