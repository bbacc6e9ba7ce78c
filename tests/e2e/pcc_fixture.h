// What the end-to-end tests of the critical care day modes (PCC and NCC) share: requests
// of day records and the answers worked out for them.
#ifndef GROUPER_TESTS_E2E_PCC_FIXTURE_H_
#define GROUPER_TESTS_E2E_PCC_FIXTURE_H_

#include <chrono>
#include <string>
#include <string_view>

namespace grouper::testing {

// The request of mode `group` for spell `id` with the given day objects and extra root
// members.
inline std::string DayRequest(std::string_view group, std::string_view id, std::string_view days,
                              std::string_view extras = "") {
  return std::string(R"({"Group":")") + std::string(group) + R"(",)" + std::string(extras) +
         R"("Spell":{"Id":")" + std::string(id) + R"(","Episodes":[)" + std::string(days) + "]}}";
}

// The answer of a mode that ran: "Success", the spell's "Id", then the day objects.
inline std::string DayAnswer(bool success, std::string_view id, std::string_view days) {
  return std::string(R"({"Success":)") + (success ? "true" : "false") + R"(,"Id":")" +
         std::string(id) + R"(","Episodes":[)" + std::string(days) + "]}";
}

// The answer of a mode that did not initialise and says so with `message`.
inline std::string NotInitialisedAnswer(std::string_view message, std::string_view dayIds) {
  return std::string(R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":")") +
         std::string(message) +
         R"(","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN","Message":)"
         R"("Internal grouping processor error","Value":"","Index":"","Section":"episode"}],)"
         R"("Episodes":[)" +
         std::string(dayIds) + "]}";
}

// The date `offset` days after 1 January 2023, as eight digits.
inline std::string DayAfterNewYear2023(int offset) {
  using namespace std::chrono;
  const year_month_day date{sys_days{2023y / January / 1} + days{offset}};
  const auto twoDigits = [](unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  return std::to_string(static_cast<int>(date.year())) +
         twoDigits(static_cast<unsigned>(date.month())) +
         twoDigits(static_cast<unsigned>(date.day()));
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_E2E_PCC_FIXTURE_H_
