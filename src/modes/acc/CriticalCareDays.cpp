#include "modes/acc/CriticalCareDays.h"

#include <limits>
#include <optional>
#include <string>

#include "records/ItemNames.h"
#include "records/NumberText.h"
#include "steps/CalendarDate.h"

namespace grouper {
namespace {

constexpr int64_t kNoLength = -1;
constexpr std::string_view kImplausible = "F";

// The sum of two day counts, held at the int64 range instead of overflowing.
int64_t SaturatingSum(int64_t a, int64_t b) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
  if (b > 0 && a > kMost - b) return kMost;
  if (b < 0 && a < kLeast - b) return kLeast;
  return a + b;
}

// The item as a day count: created as "" when absent, read leniently.
int64_t DayCount(DataRecord& record, std::string_view item) {
  return ReadLenientInteger(record.Item(item));
}

// The text of a date item; "" when the record does not hold it.
std::string_view DateText(const DataRecord& record, std::string_view item) {
  const std::string* text = record.FindItem(item);
  return text == nullptr ? std::string_view() : std::string_view(*text);
}

}  // namespace

int64_t PeriodLength(std::string_view start, std::string_view discharge) {
  if (start.empty() || discharge.empty()) return kNoLength;
  // A date that cannot be read is as unusable as one that names no day.
  const std::optional<int64_t> days = DaysBetween(start, discharge);
  if (!days || *days < 0) return kNoLength;
  return *days + 1;
}

void CountCriticalCareDays(DataRecord& record) {
  const int64_t length = PeriodLength(DateText(record, items::kCcStartDate),
                                      DateText(record, items::kCcDischargeDate));
  bool plausible = length != kNoLength;
  const int64_t levelDays =
      SaturatingSum(DayCount(record, items::kCcl2d), DayCount(record, items::kCcl3d));
  const int64_t respiratoryDays =
      SaturatingSum(DayCount(record, items::kArsd), DayCount(record, items::kBrsd));
  // Three independent tests: any one of them marks the period.
  if (levelDays > length) plausible = false;
  if (respiratoryDays > length) plausible = false;
  if (respiratoryDays > levelDays) plausible = false;
  if (!plausible) record.SetItem(items::kFlag, kImplausible);
  record.SetItem(items::kCalcCcDays, std::to_string(length));
}

}  // namespace grouper
