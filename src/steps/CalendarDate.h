// Dates as the critical care modes read them: eight characters, year, month and day, each
// part a strict integer, valid from 1583 to 4999 on the Gregorian calendar.
#ifndef GROUPER_STEPS_CALENDARDATE_H_
#define GROUPER_STEPS_CALENDARDATE_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace grouper {

struct CalendarDate {
  int64_t year;
  int64_t month;
  int64_t day;
};

// The three parts of an eight-character date text; nullopt when the text is not eight
// characters long or a part has no digit.
std::optional<CalendarDate> ReadDateParts(std::string_view text);

// True for a year from 1583 to 4999, a month from 1 to 12 and a day within that month;
// 29 February only in Gregorian leap years.
bool IsValidDate(const CalendarDate& date);

// The date of `text` when it can be read and is valid; nullopt otherwise.
std::optional<CalendarDate> ReadValidDate(std::string_view text);

// The Gregorian Julian Day Number of a valid date.
int64_t DayNumber(const CalendarDate& date);

// The number of days from `start` to `end` (negative when `end` is earlier); nullopt when
// either text is not a valid date, whether it cannot be read or names no calendar day.
std::optional<int64_t> DaysBetween(std::string_view start, std::string_view end);

}  // namespace grouper

#endif  // GROUPER_STEPS_CALENDARDATE_H_
