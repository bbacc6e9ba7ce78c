#include "run/RunSummary.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace grouper::host {
namespace {

constexpr std::size_t kTopCount = 5;

// "LA08E 300, UZ01Z 18, ..." for the most frequent entries, most frequent first.
template <typename Counts>
std::string Top(const Counts& counts) {
  std::vector<std::pair<std::string_view, uint64_t>> entries;
  for (const auto& [name, count] : counts) {
    if (count > 0) entries.emplace_back(name, count);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  if (entries.size() > kTopCount) entries.resize(kTopCount);
  std::string text;
  for (const auto& [name, count] : entries) {
    if (!text.empty()) text += ", ";
    text.append(name).append(" (").append(std::to_string(count)).append(")");
  }
  return text;
}

template <typename Counts>
bool AnyCounted(const Counts& counts) {
  return std::any_of(counts.begin(), counts.end(),
                     [](const auto& entry) { return entry.second > 0; });
}

template <typename Counts>
std::map<std::string, uint64_t> Counted(const Counts& counts) {
  std::map<std::string, uint64_t> counted;
  for (const auto& [name, count] : counts) {
    if (count > 0) counted.emplace(name, count);
  }
  return counted;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

void AppendErrorKind(std::string& text, std::string_view field, std::string_view message) {
  text.append(field);
  if (!field.empty() && !message.empty()) {
    text += message.front() >= 'a' && message.front() <= 'z' ? " " : ": ";
  }
  text.append(message);
}

uint64_t& RunSummary::Count(Counts& counts, std::string_view text, uint64_t count) {
  auto found = counts.find(text);
  if (found == counts.end()) found = counts.emplace(std::string(text), 0).first;
  found->second += count;
  return found->second;  // stays where it is while the summary lives: entries are nodes
}

void RunSummary::AddRecords(uint64_t records, uint64_t grouped, uint64_t withErrors,
                            uint64_t unreadable) {
  records_ += records;
  grouped_ += grouped;
  withErrors_ += withErrors;
  unreadable_ += unreadable;
}

void RunSummary::CountHrg(std::string_view hrg) { Count(hrgs_, hrg, 1); }

void RunSummary::CountError(std::string_view field, std::string_view message) {
  for (RecentKinds::Entry& entry : recent_.entries) {
    if (entry.count != nullptr && entry.field == field && entry.message == message) {
      ++*entry.count;
      return;
    }
  }
  errorKind_.clear();
  AppendErrorKind(errorKind_, field, message);
  RecentKinds::Entry& entry = recent_.entries[recent_.next];
  recent_.next = (recent_.next + 1) % recent_.entries.size();
  entry.count = &Count(errors_, errorKind_, 1);
  entry.field = field;
  entry.message = message;
}

void RunSummary::Merge(const RunSummary& other) {
  AddRecords(other.records_, other.grouped_, other.withErrors_, other.unreadable_);
  for (const auto& [hrg, count] : other.hrgs_) {
    if (count > 0) Count(hrgs_, hrg, count);
  }
  for (const auto& [error, count] : other.errors_) {
    if (count > 0) Count(errors_, error, count);
  }
}

void RunSummary::Clear() {
  records_ = grouped_ = withErrors_ = unreadable_ = 0;
  for (auto& entry : hrgs_) entry.second = 0;
  for (auto& entry : errors_) entry.second = 0;
}

std::map<std::string, uint64_t> RunSummary::HrgCounts() const { return Counted(hrgs_); }
std::map<std::string, uint64_t> RunSummary::ErrorCounts() const { return Counted(errors_); }

std::string RunSummary::Report(double seconds) const {
  std::string text =
      "grouper: " + std::to_string(records_) + " records in " + Fixed(seconds, 2) + " s";
  // Below a tenth of a second the rate says more about starting up than about grouping.
  if (seconds >= 0.1 && records_ > 0) {
    text += " (" + Fixed(static_cast<double>(records_) / seconds, 0) + " a second)";
  }
  text += ": " + std::to_string(grouped_) + " grouped, " + std::to_string(withErrors_) +
          " with errors, " + std::to_string(unreadable_) + " unreadable\n";
  if (AnyCounted(hrgs_)) text += "  most frequent HRGs: " + Top(hrgs_) + "\n";
  if (AnyCounted(errors_)) text += "  most frequent errors: " + Top(errors_) + "\n";
  return text;
}

}  // namespace grouper::host
