/*
 * Checks that both care day dates of a record are present and valid, adding an episode error for
 * each one that is not.
 */
#include "steps/CareDayDates.h"

#include <string_view>

#include "records/ItemNames.h"
#include "steps/CalendarDate.h"

namespace grouper {
namespace {

constexpr std::string_view kDayDates[] = {items::kCCDate, items::kDisdate};

bool CheckDate(DataRecord& record, std::string_view field) {
  const std::string* text = record.FindItem(field);
  if (text == nullptr || text->empty()) {
    record.AddError(GroupingError(field, "", MessageCode::kBlank, Section::kEpisode));
    return false;
  }
  if (ReadValidDate(*text)) return true;
  // Copied because `text` points into the record that AddError changes.
  const std::string value = *text;
  record.AddError(GroupingError(field, value, MessageCode::kInvalid, Section::kEpisode));
  return false;
}

}  // namespace

bool CheckCareDayDates(DataRecord& record) {
  bool valid = true;
  // CheckDate stands before `&& valid` so that it still runs after a failure and both dates get
  // reported.
  for (std::string_view field : kDayDates) valid = CheckDate(record, field) && valid;
  return valid;
}

}  // namespace grouper
