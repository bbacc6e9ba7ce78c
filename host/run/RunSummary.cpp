/*
 * Counts in hash tables whose keys are two texts joined by a separator, and turns them into sorted
 * tables and a text report only when asked. The Count methods for codes and errors go through
 * Counts::Add, which joins the texts; Merge carries whole keys over with AddKey, and Table splits
 * them again. Clear zeroes the counts but leaves the keys, so Merge, Table and ModeTable pass over
 * zeros. Report builds on HrgCounts and ErrorCounts, which fold those tables by code or by error
 * text.
 */
#include "run/RunSummary.h"

#include <algorithm>
#include <cstdio>

#include "protocol/ReadableError.h"

namespace grouper::host {
namespace {

constexpr std::size_t kTopCount = 5;
// Stands between the two texts of a key; no code, field or message holds it.
constexpr char kKeySeparator = '\x1f';

// Cuts at the first separator only, so a second text that holds a separator itself comes back
// whole. Without one, the whole key is the first text and the second is empty. Both views point
// into `key` and must not outlive it.
std::pair<std::string_view, std::string_view> Split(std::string_view key) {
  const std::size_t at = key.find(kKeySeparator);
  return {key.substr(0, at),
          at == std::string_view::npos ? std::string_view() : key.substr(at + 1)};
}

// "LA08E (300), UZ01Z (18), ..." for the most frequent entries, most frequent first.
std::string Top(const std::map<std::string, uint64_t>& counts) {
  // The views point into the keys of `counts`, so sorting moves no strings. The map hands them
  // over in name order and the sort is stable, so equal counts stay in name order.
  std::vector<std::pair<std::string_view, uint64_t>> entries(counts.begin(), counts.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (entries.size() > kTopCount) entries.resize(kTopCount);
  std::string text;
  for (const auto& [name, count] : entries) {
    if (!text.empty()) text += ", ";
    text.append(name).append(" (").append(std::to_string(count)).append(")");
  }
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "30 grouped, 2 grouped with errors, 9 not grouped, 0 unreadable".
std::string Partition(const OutcomeCounts& counts) {
  return std::to_string(counts.grouped) + " grouped, " + std::to_string(counts.groupedWithErrors) +
         " grouped with errors, " + std::to_string(counts.notGrouped) + " not grouped, " +
         std::to_string(counts.unreadable) + " unreadable";
}

}  // namespace

void AppendErrorKind(std::string& text, std::string_view field, std::string_view message) {
  AppendReadableError(text, ErrorParts{field, message, {}, {}});
}

void OutcomeCounts::Add(Outcome outcome, uint64_t count) {
  switch (outcome) {
    case Outcome::kGrouped:
      grouped += count;
      break;
    case Outcome::kGroupedWithErrors:
      groupedWithErrors += count;
      break;
    case Outcome::kNotGrouped:
      notGrouped += count;
      break;
    case Outcome::kUnreadable:
      unreadable += count;
      break;
  }
}

void OutcomeCounts::Merge(const OutcomeCounts& other) {
  grouped += other.grouped;
  groupedWithErrors += other.groupedWithErrors;
  notGrouped += other.notGrouped;
  unreadable += other.unreadable;
}

// The remembered entries point into the nodes of the map that is being replaced, so they are
// dropped; the first Adds afterwards fill them again from the new map.
RunSummary::Counts& RunSummary::Counts::operator=(const Counts& other) {
  map_ = other.map_;
  fewKeys_ = other.fewKeys_;
  recent_ = {};
  next_ = 0;
  return *this;
}

// A std::string is built only for a key not seen before, which starts at 0.
RunSummary::Counts::Map::value_type& RunSummary::Counts::Find(std::string_view key) {
  auto found = map_.find(key);
  if (found == map_.end()) found = map_.emplace(std::string(key), 0).first;
  return *found;  // stays where it is while the map lives: entries are nodes
}

void RunSummary::Counts::Add(std::string_view first, std::string_view second, uint64_t count) {
  const std::size_t size = first.size() + 1 + second.size();
  // The joined length, the start and the end together identify a key without building it. An
  // unused slot has an empty key and can't match, since `size` is at least 1 for the separator; a
  // table without fewKeys_ therefore finds nothing here and goes on to the map.
  for (const Recent& recent : recent_) {
    if (recent.key.size() == size && recent.key.starts_with(first) &&
        recent.key.ends_with(second)) {
      *recent.count += count;
      return;
    }
  }
  key_.assign(first);
  key_ += kKeySeparator;
  key_.append(second);
  auto& [key, counted] = Find(key_);
  counted += count;
  if (!fewKeys_) return;
  // The view is of the map's own key, not of key_, which the next Add overwrites. Slots are
  // replaced in turn (0, 1, 2, 3, 0), whether or not they were hit since.
  recent_[next_] = Recent{key, &counted};
  next_ = (next_ + 1) % recent_.size();
}

void RunSummary::Counts::AddKey(std::string_view key, uint64_t count) { Find(key).second += count; }

// Entries must stay in the map: recent_ still points at their keys and counts.
void RunSummary::Counts::Zero() {
  for (auto& entry : map_) entry.second = 0;
}

// Finds the totals of `mode`, adding them at zero when it is new. The reference holds only until
// another mode is added, as modes_ may then move its elements.
ModeTotals& RunSummary::TotalsOf(std::string_view mode) {
  for (ModeTotals& totals : modes_) {
    if (totals.mode == mode) return totals;
  }
  modes_.push_back(ModeTotals{std::string(mode), {}, {}});
  return modes_.back();
}

// Counts twice, overall and under the mode, so that the modes' totals add up to the overall ones;
// Merge and Clear keep this by treating both alike.
void RunSummary::CountSpell(std::string_view mode, Outcome spell, const OutcomeCounts& episodes) {
  spells_.Add(spell);
  episodes_.Merge(episodes);
  ModeTotals& totals = TotalsOf(mode);
  totals.spells.Add(spell);
  totals.episodes.Merge(episodes);
}

void RunSummary::CountHrg(std::string_view mode, std::string_view hrg) { hrgs_.Add(mode, hrg, 1); }

void RunSummary::CountGroupingMethodFlag(std::string_view mode, std::string_view flag) {
  flags_.Add(mode, flag, 1);
}

void RunSummary::CountUnbundledHrg(std::string_view mode, std::string_view hrg, uint64_t count) {
  unbundled_.Add(mode, hrg, count);
}

void RunSummary::CountError(std::string_view field, std::string_view message) {
  errors_.Add(field, message, 1);
}

void RunSummary::CountInvalidValue(std::string_view mode, std::string_view field,
                                   std::string_view value) {
  // The limit is on the entries in the table, over all modes and including those Clear left at
  // zero. Once it is reached, nothing more is counted here, not even a value already held.
  constexpr std::size_t kMostValues = 4096;
  invalidKey_.assign(field);
  invalidKey_ += kKeySeparator;
  invalidKey_.append(value);
  if (invalid_.size() >= kMostValues) return;
  invalid_.Add(mode, invalidKey_, 1);
}

std::vector<InvalidValue> RunSummary::InvalidValues() const {
  std::vector<InvalidValue> values;
  // These keys hold three texts: Table takes off the mode, and what it calls the code is field and
  // value, still joined, for a second Split.
  for (const CodeCount& entry : Table(invalid_)) {
    const auto [field, value] = Split(entry.code);
    values.push_back(InvalidValue{entry.mode, std::string(field), std::string(value), entry.count});
  }
  return values;
}

void RunSummary::Merge(const RunSummary& other) {
  spells_.Merge(other.spells_);
  episodes_.Merge(other.episodes_);
  outputRecords_ += other.outputRecords_;
  for (const ModeTotals& totals : other.modes_) {
    ModeTotals& mine = TotalsOf(totals.mode);
    mine.spells.Merge(totals.spells);
    mine.episodes.Merge(totals.episodes);
  }
  const std::pair<Counts*, const Counts*> tables[] = {{&hrgs_, &other.hrgs_},
                                                      {&flags_, &other.flags_},
                                                      {&unbundled_, &other.unbundled_},
                                                      {&errors_, &other.errors_},
                                                      {&invalid_, &other.invalid_}};
  for (const auto& [mine, theirs] : tables) {
    for (const auto& [key, count] : theirs->map()) {
      // Names that only linger at zero after a Clear are not passed on to the total.
      if (count > 0) mine->AddKey(key, count);
    }
  }
}

void RunSummary::Clear() {
  spells_ = {};
  episodes_ = {};
  outputRecords_ = 0;
  for (ModeTotals& totals : modes_) totals.spells = totals.episodes = {};
  for (Counts* counts : {&hrgs_, &flags_, &unbundled_, &errors_, &invalid_}) counts->Zero();
}

std::vector<ModeTotals> RunSummary::ModeTable() const {
  std::vector<ModeTotals> table;
  for (const ModeTotals& totals : modes_) {
    if (totals.spells.total() > 0 || totals.episodes.total() > 0) table.push_back(totals);
  }
  std::sort(table.begin(), table.end(),
            [](const ModeTotals& a, const ModeTotals& b) { return a.mode < b.mode; });
  return table;
}

std::vector<CodeCount> RunSummary::Table(const Counts& counts) {
  std::vector<CodeCount> table;
  for (const auto& [key, count] : counts.map()) {
    if (count == 0) continue;
    const auto [mode, code] = Split(key);
    table.push_back(CodeCount{std::string(mode), std::string(code), count});
  }
  // The map's order is arbitrary, so ties are settled by mode and then code, which makes the
  // result the same for the same counts.
  std::sort(table.begin(), table.end(), [](const CodeCount& a, const CodeCount& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.mode != b.mode ? a.mode < b.mode : a.code < b.code;
  });
  return table;
}

std::vector<ErrorCount> RunSummary::ErrorTable() const {
  std::vector<ErrorCount> table;
  // For errors the first text of the key is the field and the second the message, so they arrive
  // in `mode` and `code`.
  for (const CodeCount& entry : Table(errors_)) {
    table.push_back(ErrorCount{entry.mode, entry.code, entry.count});
  }
  return table;
}

std::map<std::string, uint64_t> RunSummary::HrgCounts() const {
  std::map<std::string, uint64_t> counts;
  // Adds up over modes: an HRG counted 3 times in one mode and 4 in another comes out as 7.
  for (const CodeCount& entry : HrgTable()) counts[entry.code] += entry.count;
  return counts;
}

std::map<std::string, uint64_t> RunSummary::ErrorCounts() const {
  std::map<std::string, uint64_t> counts;
  for (const ErrorCount& entry : ErrorTable()) {
    std::string kind;
    AppendErrorKind(kind, entry.field, entry.message);
    // Added rather than set, as two pairs of field and message that read the same share one entry.
    counts[kind] += entry.count;
  }
  return counts;
}

std::string RunSummary::Report(double seconds, std::string_view unit) const {
  const uint64_t spells = spells_.total();
  std::string text = "grouper: " + std::to_string(spells) + " spells, " +
                     std::to_string(episodes_.total()) + " episodes, " +
                     std::to_string(outputRecords_) + " output " + std::string(unit) + " in " +
                     Fixed(seconds, 2) + " s";
  // Below a tenth of a second the rate says more about starting up than about grouping.
  if (seconds >= 0.1 && spells > 0) {
    // For example, 3000 spells in 1.5 s give "(2000 spells a second)".
    text += " (" + Fixed(static_cast<double>(spells) / seconds, 0) + " spells a second)";
  }
  text += "\n  spells: " + Partition(spells_) + "\n  episodes: " + Partition(episodes_) + "\n";
  const std::map<std::string, uint64_t> hrgs = HrgCounts();
  if (!hrgs.empty()) text += "  most frequent HRGs: " + Top(hrgs) + "\n";
  const std::map<std::string, uint64_t> errors = ErrorCounts();
  if (!errors.empty()) text += "  most frequent errors: " + Top(errors) + "\n";
  return text;
}

}  // namespace grouper::host
