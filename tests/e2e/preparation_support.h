// Helpers of the preparation tests: a fixture file with some of its rows taken out, and
// the problems that one mode reported in a preparation error of several modes.
#ifndef GROUPER_TESTS_E2E_PREPARATION_SUPPORT_H_
#define GROUPER_TESTS_E2E_PREPARATION_SUPPORT_H_

#include <string>
#include <string_view>

namespace grouper::testing {

// `text` without the lines that begin with `prefix`.
inline std::string LinesWithout(std::string_view text, std::string_view prefix) {
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find('\n', at);
    next = next == std::string_view::npos ? text.size() : next + 1;
    const std::string_view line = text.substr(at, next - at);
    if (!line.starts_with(prefix)) kept.append(line);
    at = next;
  }
  return kept;
}

// The problems of `error` ("MODE: what; MODE: what; ...") that `mode` reported, joined
// by "; " as the preparation error joins them.
inline std::string ProblemsOf(std::string_view mode, std::string_view error) {
  const std::string prefix = std::string(mode) + ": ";
  std::string problems;
  std::size_t at = 0;
  while (at <= error.size()) {
    std::size_t next = error.find("; ", at);
    if (next == std::string_view::npos) next = error.size();
    const std::string_view problem = error.substr(at, next - at);
    if (problem.starts_with(prefix)) {
      if (!problems.empty()) problems += "; ";
      problems.append(problem);
    }
    at = next + 2;
  }
  return problems;
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_E2E_PREPARATION_SUPPORT_H_
