// The period length of the adult critical care mode over many dates, against the standard
// library's calendar: month ends, 29 February in years divisible by 4, 100 and 400, and
// the ends of the range of valid years. The day numbers themselves are tested on their
// own; this checks what the mode makes of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "acc_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"

namespace grouper::testing {
namespace {

using namespace std::chrono;

struct Day {
  int year;
  unsigned month;
  unsigned day;
};

std::string DateText(const Day& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", d.year, d.month, d.day);
  return text;
}

// A calendar day of a year the mode accepts.
bool IsUsable(const Day& d) {
  return year_month_day{year{d.year}, month{d.month}, day{d.day}}.ok() && d.year >= 1583 &&
         d.year <= 4999;
}

// The length the mode must give the period, both days counted; -1 when it has none.
int64_t ExpectedLength(const Day& start, const Day& discharge) {
  if (!IsUsable(start) || !IsUsable(discharge)) return -1;
  const auto days = [](const Day& d) {
    return sys_days{year_month_day{year{d.year}, month{d.month}, day{d.day}}};
  };
  const int64_t difference = (days(discharge) - days(start)).count();
  return difference < 0 ? -1 : difference + 1;
}

Day LastOfMonth(int y, unsigned m) {
  const year_month_day_last last{year{y} / month{m} / std::chrono::last};
  return Day{y, m, static_cast<unsigned>(last.day())};
}

Day FirstOfNextMonth(int y, unsigned m) { return m == 12 ? Day{y + 1, 1, 1} : Day{y, m + 1, 1}; }

// Start and discharge dates around every month end of `y`, and around 29 February.
std::vector<std::pair<Day, Day>> PeriodsOfYear(int y) {
  std::vector<std::pair<Day, Day>> periods;
  for (unsigned m = 1; m <= 12; ++m) {
    const Day first{y, m, 1};
    const Day last = LastOfMonth(y, m);
    const Day afterLast{y, m, last.day + 1};  // no day of the calendar
    const Day next = FirstOfNextMonth(y, m);
    periods.push_back({first, last});
    periods.push_back({last, next});
    periods.push_back({next, last});
    periods.push_back({afterLast, next});
    periods.push_back({first, afterLast});
    periods.push_back({last, last});
  }
  periods.push_back({Day{y, 2, 28}, Day{y, 2, 29}});
  periods.push_back({Day{y, 2, 29}, Day{y, 3, 1}});
  periods.push_back({Day{y, 2, 28}, Day{y, 3, 1}});
  periods.push_back({Day{y, 1, 1}, Day{y, 12, 31}});
  periods.push_back({Day{y, 2, 30}, Day{y, 3, 1}});
  return periods;
}

TEST(AccCalendar, PeriodLengthFollowsTheStandardCalendar) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData data(AccFiles());
  plugin.prepare(data.folder().c_str());
  // Leap years by 4, 400; common years by 100; the first and last years of the range and
  // the years just outside it.
  const int years[] = {1582, 1583, 1584, 1600, 1700, 1800, 1896, 1900, 1904, 1999, 2000,
                       2001, 2004, 2023, 2024, 2100, 2400, 2800, 4000, 4900, 4996, 4999};
  std::vector<std::pair<Day, Day>> periods;
  for (int y : years) {
    for (const auto& period : PeriodsOfYear(y)) periods.push_back(period);
  }
  periods.push_back({Day{1583, 1, 1}, Day{4999, 12, 31}});
  periods.push_back({Day{4999, 12, 31}, Day{1583, 1, 1}});
  periods.push_back({Day{1582, 12, 31}, Day{1583, 1, 1}});
  periods.push_back({Day{4999, 12, 31}, Day{5000, 1, 1}});
  for (const auto& [start, discharge] : periods) {
    const std::string startText = DateText(start);
    const std::string dischargeText = DateText(discharge);
    SCOPED_TRACE(startText + " to " + dischargeText);
    const int64_t length = ExpectedLength(start, discharge);
    const std::string request =
        AccRequest(R"({"Id":"E1","ACC_CCUF":"92","CC_Start_Date":")" + startText +
                   R"(","CC_Discharge_Date":")" + dischargeText + "\"}");
    const std::string flag = length < 0 ? R"(,"Flag":"F")" : "";
    EXPECT_EQ(plugin.Process(request),
              AccAnswer(true, R"({"Id":"E1","Success":true,"Calc_CC_Days":")" +
                                  std::to_string(length) + "\"" + flag + "}"));
  }
  EXPECT_GT(periods.size(), 1000u);
}

}  // namespace
}  // namespace grouper::testing
