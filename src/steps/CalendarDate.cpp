/*
 * Turns eight-character date texts into day counts that can be subtracted. A text is split into
 * numbers, checked against the calendar and only then converted, because the conversion itself
 * checks nothing and would also give a number for an impossible date.
 */
#include "steps/CalendarDate.h"

#include "records/NumberText.h"

namespace grouper {
namespace {

constexpr int64_t kFirstYear = 1583;  // the first whole year of the Gregorian calendar
constexpr int64_t kLastYear = 4999;

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t DaysInMonth(int64_t year, int64_t month) {
  switch (month) {
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

}  // namespace

std::optional<CalendarDate> ReadDateParts(std::string_view text) {
  // Checked first, since substr throws when its start lies beyond the end of the text.
  if (text.size() != 8) return std::nullopt;
  const std::optional<int64_t> year = ReadStrictInteger(text.substr(0, 4));
  const std::optional<int64_t> month = ReadStrictInteger(text.substr(4, 2));
  const std::optional<int64_t> day = ReadStrictInteger(text.substr(6, 2));
  if (!year || !month || !day) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

bool IsValidDate(const CalendarDate& date) {
  if (date.year < kFirstYear || date.year > kLastYear) return false;
  if (date.month < 1 || date.month > 12) return false;
  // The month must already be in range: DaysInMonth answers 31 for any number it does not list.
  return date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

std::optional<CalendarDate> ReadValidDate(std::string_view text) {
  const std::optional<CalendarDate> date = ReadDateParts(text);
  if (!date || !IsValidDate(*date)) return std::nullopt;
  return date;
}

int64_t DayNumber(const CalendarDate& date) {
  // Years are counted from March, which puts the leap day last: January and February become months
  // 10 and 11 of the year before.
  const int64_t a = (14 - date.month) / 12;
  const int64_t y = date.year + 4800 - a;
  const int64_t m = date.month + 12 * a - 3;
  // The term (153 * m + 2) / 5 is the days before month m: 31 for April, 61 for May. 1 January
  // 2000 has a = 1, y = 6799, m = 10 and gives 2451545.
  return date.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

std::optional<int64_t> DaysBetween(std::string_view start, std::string_view end) {
  const std::optional<CalendarDate> from = ReadValidDate(start);
  const std::optional<CalendarDate> to = ReadValidDate(end);
  if (!from || !to) return std::nullopt;
  return DayNumber(*to) - DayNumber(*from);
}

}  // namespace grouper
