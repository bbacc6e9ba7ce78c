/*
 * Builds error entries in three forms, copying the texts so that an entry does not depend on the
 * caller's storage.
 */
#include "records/GroupingError.h"

namespace grouper {

// Position 0 becomes "0", not "", which keeps it distinct from an error about a single item.
GroupingError::GroupingError(std::string_view field_name, std::string_view value_text,
                             int64_t position, MessageCode message, Section from)
    : field(field_name),
      value(value_text),
      index(std::to_string(position)),
      code(message),
      section(from) {}

GroupingError::GroupingError(std::string_view field_name, std::string_view value_text,
                             MessageCode message, Section from)
    : field(field_name), value(value_text), code(message), section(from) {}

GroupingError::GroupingError(std::string_view field_name, std::string_view message)
    : field(field_name), value(message), code(MessageCode::kFreeText), section(Section::kEpisode) {}

}  // namespace grouper
