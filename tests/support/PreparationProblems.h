// Reading what a preparation reported, mode by mode, and the project's sample data with
// chosen lines taken out: for tests of what a mode needs from its reference data while the
// other modes may find too little in the same data.
#ifndef GROUPER_TESTS_SUPPORT_PREPARATIONPROBLEMS_H_
#define GROUPER_TESTS_SUPPORT_PREPARATIONPROBLEMS_H_

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/FixtureData.h"
#include "support/SampleData.h"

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

// `text` with every `from` replaced by `to`.
inline std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The plain sample file `name` ("Lists.csv", ...) as the repository holds it.
inline std::string SampleFile(const std::string& name) {
  std::ifstream in(PlainSampleFolder() + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fields of one CSV line without quoting (the sample data quotes nothing).
inline std::vector<std::string_view> LineFields(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string_view::npos ? comma : comma - at));
    if (comma == std::string_view::npos) return fields;
    at = comma + 1;
  }
}

// The first field of every line of `text`.
inline std::set<std::string, std::less<>> FirstFields(std::string_view text) {
  std::set<std::string, std::less<>> names;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find('\n', at);
    if (next == std::string_view::npos) next = text.size();
    names.emplace(LineFields(text.substr(at, next - at))[0]);
    at = next + 1;
  }
  return names;
}

// `text` without the lines where one of the fields at `positions` is in `names`.
inline std::string WithoutLinesNaming(std::string_view text, std::initializer_list<int> positions,
                                      const std::set<std::string, std::less<>>& names) {
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find('\n', at);
    next = next == std::string_view::npos ? text.size() : next + 1;
    const std::string_view line = text.substr(at, next - at);
    const std::vector<std::string_view> fields = LineFields(line);
    bool names_one = false;
    for (int position : positions) {
      if (position < static_cast<int>(fields.size()) && names.count(fields[position]) != 0) {
        names_one = true;
      }
    }
    if (!names_one) kept.append(line);
    at = next;
  }
  return kept;
}

// The names in `before` that are not in `after`.
inline std::set<std::string, std::less<>> Removed(const std::set<std::string, std::less<>>& before,
                                                  const std::set<std::string, std::less<>>& after) {
  std::set<std::string, std::less<>> removed;
  for (const std::string& name : before) {
    if (after.count(name) == 0) removed.insert(name);
  }
  return removed;
}

// The six plain sample files (SampleFiles() of FixtureData.h), with `replaced` ones swapped
// in. A name that refers to something a replaced file no longer holds stops the whole load,
// before any mode could say what it lacks; so when the lists are replaced and the rules are
// not, the rules naming a removed list are left out, and with them the trigger and
// combination rows that name those rules.
inline FixtureFiles SampleFiles(const FixtureFiles& replaced) {
  FixtureFiles files = SampleFiles();
  const FixtureFiles sample = files;
  for (const auto& [name, text] : replaced) files[name] = text;
  if (replaced.count("Lists.csv") != 0 && replaced.count("RuleDefs.csv") == 0) {
    const auto removedLists =
        Removed(FirstFields(sample.at("Lists.csv")), FirstFields(files["Lists.csv"]));
    files["RuleDefs.csv"] = WithoutLinesNaming(files["RuleDefs.csv"], {6}, removedLists);
  }
  const auto removedRules =
      Removed(FirstFields(sample.at("RuleDefs.csv")), FirstFields(files["RuleDefs.csv"]));
  // A trigger row names its rules in its fourth and seventh fields, a combination row in its
  // second.
  if (replaced.count("TriggerAndRulesToHrg.csv") == 0) {
    files["TriggerAndRulesToHrg.csv"] =
        WithoutLinesNaming(files["TriggerAndRulesToHrg.csv"], {3, 6}, removedRules);
  }
  if (replaced.count("Combination.csv") == 0) {
    files["Combination.csv"] = WithoutLinesNaming(files["Combination.csv"], {1}, removedRules);
  }
  return files;
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_PREPARATIONPROBLEMS_H_
