#include "compare/MigrationCounts.h"

#include <algorithm>

namespace grouper::host {
namespace {

template <typename Map>
typename Map::mapped_type& Entry(Map& map, std::string_view key) {
  auto found = map.find(key);
  if (found == map.end()) found = map.emplace(std::string(key), typename Map::mapped_type{}).first;
  return found->second;
}

}  // namespace

void MigrationCounts::CountRecord(std::string_view mode, bool changed) {
  ModeTotals& totals = Entry(modes_, mode);
  ++totals.records;
  if (changed) ++totals.changed;
}

void MigrationCounts::CountNotCompared(std::string_view mode) { ++Entry(modes_, mode).notCompared; }

void MigrationCounts::CountMove(std::string_view mode, std::string_view oldHrg,
                                std::string_view newHrg) {
  // Looked up by views, so that a cell seen before is counted without copying its texts.
  const auto found = moves_.find(std::make_tuple(mode, oldHrg, newHrg));
  if (found != moves_.end()) {
    ++found->second;
  } else {
    moves_.emplace(MoveKey(mode, oldHrg, newHrg), 1);
  }
}

void MigrationCounts::CountError(ReleaseSide side, std::string_view kind) {
  ++Entry(errors_, kind)[side];
}

void MigrationCounts::Merge(const MigrationCounts& other) {
  for (const auto& [mode, totals] : other.modes_) {
    ModeTotals& mine = modes_[mode];
    mine.records += totals.records;
    mine.changed += totals.changed;
    mine.notCompared += totals.notCompared;
  }
  for (const auto& [key, count] : other.moves_) moves_[key] += count;
  for (const auto& [kind, counts] : other.errors_) {
    auto& mine = errors_[kind];
    mine[kOld] += counts[kOld];
    mine[kNew] += counts[kNew];
  }
  unreadable_ += other.unreadable_;
}

uint64_t MigrationCounts::records() const {
  uint64_t total = 0;
  for (const auto& entry : modes_) total += entry.second.records;
  return total;
}

uint64_t MigrationCounts::changed() const {
  uint64_t total = 0;
  for (const auto& entry : modes_) total += entry.second.changed;
  return total;
}

std::vector<MigrationCounts::Move> MigrationCounts::Matrix() const {
  std::map<std::pair<std::string, std::string>, uint64_t> fromOld;  // (mode, old) -> parts
  for (const auto& [key, count] : moves_) {
    fromOld[{std::get<0>(key), std::get<1>(key)}] += count;
  }
  std::vector<Move> cells;
  for (const auto& [key, count] : moves_) {
    const uint64_t whole = fromOld[{std::get<0>(key), std::get<1>(key)}];
    cells.push_back(Move{std::get<0>(key), std::get<1>(key), std::get<2>(key), count,
                         static_cast<double>(count) / static_cast<double>(whole)});
  }
  std::stable_sort(cells.begin(), cells.end(), [](const Move& a, const Move& b) {
    if (a.mode != b.mode) return a.mode < b.mode;
    if (a.oldHrg != b.oldHrg) return a.oldHrg < b.oldHrg;
    return a.count > b.count;
  });
  return cells;
}

std::vector<MigrationCounts::Move> MigrationCounts::LargestMoves(std::size_t limit) const {
  std::vector<Move> moves;
  for (Move& cell : Matrix()) {
    if (cell.oldHrg != cell.newHrg) moves.push_back(std::move(cell));
  }
  std::stable_sort(moves.begin(), moves.end(),
                   [](const Move& a, const Move& b) { return a.count > b.count; });
  if (moves.size() > limit) moves.resize(limit);
  return moves;
}

std::map<std::string, std::map<std::string, uint64_t>> MigrationCounts::OnlyUnder(
    ReleaseSide side) const {
  // Mode -> HRG -> parts under each release.
  std::map<std::string, std::map<std::string, std::array<uint64_t, 2>>> seen;
  for (const auto& [key, count] : moves_) {
    auto& hrgs = seen[std::get<0>(key)];
    hrgs[std::get<1>(key)][kOld] += count;
    hrgs[std::get<2>(key)][kNew] += count;
  }
  const ReleaseSide other = side == kNew ? kOld : kNew;
  std::map<std::string, std::map<std::string, uint64_t>> only;
  for (const auto& [mode, hrgs] : seen) {
    for (const auto& [hrg, counts] : hrgs) {
      if (counts[side] > 0 && counts[other] == 0) only[mode][hrg] = counts[side];
    }
  }
  return only;
}

}  // namespace grouper::host
