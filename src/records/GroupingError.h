// One entry of a record's error list: the field it is about, the offending value, the
// position within a list item, the message code and the section that raised it.
#ifndef GROUPER_RECORDS_GROUPINGERROR_H_
#define GROUPER_RECORDS_GROUPINGERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "records/MessageTable.h"
#include "records/SectionTable.h"

namespace grouper {

struct GroupingError {
  // An error about the entry at `index` of a list item; the index is kept as decimal text.
  GroupingError(std::string_view field, std::string_view value, int64_t index, MessageCode code,
                Section section);
  // An error about a single item: the index text is "".
  GroupingError(std::string_view field, std::string_view value, MessageCode code, Section section);
  // A free-text error: the message travels as the value, with code kFreeText and section episode.
  GroupingError(std::string_view field, std::string_view message);

  std::string field;  // the field name, or "PLUGIN" for the plug-in's own errors
  std::string value;  // the offending value; the whole message for kFreeText
  std::string index;  // "" or the decimal position within a list item
  MessageCode code;   // index into the message table
  Section section;    // the part of the request that raised it
};

}  // namespace grouper

#endif  // GROUPER_RECORDS_GROUPINGERROR_H_
