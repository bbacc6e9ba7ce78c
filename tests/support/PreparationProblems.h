// Reading what a preparation reported, mode by mode, and the project's sample data with
// chosen lines taken out: for tests of what a mode needs from its reference data while the
// other modes may find too little in the same data.
#ifndef GROUPER_TESTS_SUPPORT_PREPARATIONPROBLEMS_H_
#define GROUPER_TESTS_SUPPORT_PREPARATIONPROBLEMS_H_

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/FixtureData.h"

namespace grouper::testing {

// The problems of a preparation error that the mode `mode` reported, joined by "; ".
inline std::string ModeProblems(std::string_view error, std::string_view mode) {
  const std::string scope = std::string(mode) + ": ";
  std::string found;
  std::size_t at = 0;
  while (at <= error.size()) {
    std::size_t next = error.find("; ", at);
    if (next == std::string_view::npos) next = error.size();
    const std::string_view problem = error.substr(at, next - at);
    if (problem.starts_with(scope)) {
      if (!found.empty()) found += "; ";
      found.append(problem);
    }
    at = next + 2;
  }
  return found;
}

// `text` without the lines that begin with `prefix`.
inline std::string WithoutLines(std::string_view text, std::string_view prefix) {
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

// The plain sample file `name` ("Lists.csv", ...) as the repository holds it.
inline std::string SampleFile(const std::string& name) {
  std::ifstream in(std::string(GROUPER_SOURCE_DIR) + "/data/sample/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The six plain sample files, with `replaced` ones swapped in.
inline FixtureFiles SampleFiles(const FixtureFiles& replaced = {}) {
  FixtureFiles files;
  for (const char* name : {"ValidationLists.csv", "Lists.csv", "RuleDefs.csv",
                           "TriggerAndRulesToHrg.csv", "Combination.csv", "Code.csv"}) {
    files[name] = SampleFile(name);
  }
  for (const auto& [name, text] : replaced) files[name] = text;
  return files;
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_PREPARATIONPROBLEMS_H_
