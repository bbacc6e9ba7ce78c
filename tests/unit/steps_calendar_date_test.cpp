#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "steps/CalendarDate.h"

namespace grouper {
namespace {

std::string DateText(int year, unsigned month, unsigned day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", year, month, day);
  return text;
}

// Every day of every year that can be valid, against the standard library's calendar: the
// day numbers step by one from day to day, and each text reads back as that day.
TEST(CalendarDate, DayNumbersFollowTheStandardCalendarOverTheWholeRange) {
  using namespace std::chrono;
  const sys_days first = year{1583} / January / 1;
  const sys_days last = year{4999} / December / 31;
  int64_t previous = 0;
  for (sys_days day = first; day <= last; day += days{1}) {
    const year_month_day ymd{day};
    const std::string text =
        DateText(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                 static_cast<unsigned>(ymd.day()));
    const std::optional<CalendarDate> read = ReadValidDate(text);
    ASSERT_TRUE(read.has_value()) << text;
    const int64_t number = DayNumber(*read);
    if (day != first) {
      ASSERT_EQ(number, previous + 1) << text;
    }
    previous = number;
  }
  // 1 January 2000 is Julian Day Number 2451545.
  EXPECT_EQ(DayNumber(*ReadValidDate("20000101")), 2451545);
}

// Every month and day number of every year in and around the range is valid exactly when
// the standard calendar holds that day and the year is in range.
TEST(CalendarDate, ValidityMatchesTheStandardCalendar) {
  using namespace std::chrono;
  for (int y = 1580; y <= 5001; ++y) {
    for (unsigned m = 0; m <= 13; ++m) {
      for (unsigned d = 0; d <= 32; ++d) {
        const bool expected =
            year_month_day{year{y}, month{m}, day{d}}.ok() && y >= 1583 && y <= 4999;
        ASSERT_EQ(ReadValidDate(DateText(y, m, d)).has_value(), expected) << DateText(y, m, d);
      }
    }
  }
}

TEST(CalendarDate, DaysBetweenReadsOrRefusesTheTexts) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    std::optional<int64_t> days;
  };
  const Case cases[] = {
      {"same day", "20230401", "20230401", 0},
      {"over the end of February, common year", "20230228", "20230301", 1},
      {"over the end of February, leap year", "20240228", "20240301", 2},
      {"29 February 1900 is no day", "19000229", "19000301", std::nullopt},
      {"29 February 2000 is a day", "20000229", "20000301", 1},
      {"end before start", "20230402", "20230401", -1},
      {"30 February", "20230230", "20230301", std::nullopt},
      {"seven characters", "2023041", "20230401", std::nullopt},
      {"nine characters", "202304011", "20230401", std::nullopt},
      {"a part without digits", "2023AB01", "20230401", std::nullopt},
      {"blanks and sign before the digits", " 2023+401", "20230401", std::nullopt},
      {"a signed month reads", "2023+401", "20230401", 0},
      {"first day of the range", "15830101", "15830102", 1},
      {"before the range", "15821231", "15830101", std::nullopt},
      {"last day of the range", "49991230", "49991231", 1},
      {"after the range", "49991231", "50000101", std::nullopt},
      {"empty", "", "20230401", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DaysBetween(c.start, c.end), c.days);
  }
}

}  // namespace
}  // namespace grouper
