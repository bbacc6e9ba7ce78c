/*
 * Appends the day count to an HRG as text, without parsing it: "12" turns "AB01" into "AB01*12",
 * and "00" is kept as it stands.
 */
#include "steps/DayCountSuffix.h"

namespace grouper {

std::string DayCountText(const DataRecord& record, std::string_view dayItem) {
  const std::string* days = record.FindItem(dayItem);
  if (days == nullptr || days->empty() || *days == "0") return "1";
  return *days;
}

std::string WithDayCount(std::string_view hrg, const DataRecord& record, std::string_view dayItem) {
  std::string text(hrg);
  text.append("*").append(DayCountText(record, dayItem));
  return text;
}

}  // namespace grouper
