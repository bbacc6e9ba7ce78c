/*
 * Adds up the facts of records and words the totals as a short report. Add takes in one set of
 * facts and Merge a whole summary, so partial summaries can be built apart and joined in either
 * order before Report reads them. Nothing here locks, so a summary that several threads change
 * needs guarding by its callers.
 */
#include "RunSummary.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace grouper::host {
namespace {

constexpr std::size_t kTopCount = 5;

// "LA08E 300, UZ01Z 18, ..." for the most frequent entries, most frequent first.
std::string Top(const std::unordered_map<std::string, uint64_t>& counts) {
  std::vector<std::pair<std::string, uint64_t>> entries(counts.begin(), counts.end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    // Equal counts fall back to the name, because the map's order is unspecified and the text
    // could otherwise vary: b 2, a 2, c 5 gives "c (5), a (2), b (2)".
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  if (entries.size() > kTopCount) entries.resize(kTopCount);
  std::string text;
  for (const auto& [name, count] : entries) {
    if (!text.empty()) text += ", ";
    text += name + " (" + std::to_string(count) + ")";
  }
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

void RunSummary::Add(const RecordFacts& facts) {
  records_ += facts.records;
  grouped_ += facts.grouped;
  withErrors_ += facts.withErrors;
  unreadable_ += facts.unreadable;
  for (const std::string& hrg : facts.hrgs) ++hrgs_[hrg];
  // A kind listed twice in one record counts twice, so these counts can exceed withErrors_.
  for (const std::string& error : facts.errors) ++errors_[error];
}

void RunSummary::Merge(const RunSummary& other) {
  records_ += other.records_;
  grouped_ += other.grouped_;
  withErrors_ += other.withErrors_;
  unreadable_ += other.unreadable_;
  for (const auto& [hrg, count] : other.hrgs_) hrgs_[hrg] += count;
  for (const auto& [error, count] : other.errors_) errors_[error] += count;
}

std::string RunSummary::Report(double seconds) const {
  std::string text =
      "grouper: " + std::to_string(records_) + " records in " + Fixed(seconds, 2) + " s";
  // Below a tenth of a second the rate says more about starting up than about grouping.
  if (seconds >= 0.1 && records_ > 0) {
    // 1000 records in 0.5 s give "(2000 a second)"; the 0.1 bound also keeps the divisor away from
    // zero.
    text += " (" + Fixed(static_cast<double>(records_) / seconds, 0) + " a second)";
  }
  text += ": " + std::to_string(grouped_) + " grouped, " + std::to_string(withErrors_) +
          " with errors, " + std::to_string(unreadable_) + " unreadable\n";
  if (!hrgs_.empty()) text += "  most frequent HRGs: " + Top(hrgs_) + "\n";
  if (!errors_.empty()) text += "  most frequent errors: " + Top(errors_) + "\n";
  return text;
}

}  // namespace grouper::host
