/*
 * Tallies records, HRG moves and errors in maps keyed by text, and derives the migration matrix
 * from them. The counting methods only increment, so separate instances can count apart and be
 * added together by Merge in whatever order. A move's mode and two HRGs are packed into one key,
 * which the reading methods split again. Shares and rankings are not stored but worked out from
 * the moves at each call.
 */
#include "compare/MigrationCounts.h"

#include <algorithm>

namespace grouper::host {
namespace {

// Looks up by view first, so a key string is built only for a new key. A new entry is
// value-initialized and its counts start at zero.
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

// Ends each part with a null character, so an empty HRG keeps its place: "M", "", "B" becomes
// M\0\0B\0. The parts themselves must hold no null character.
void MigrationCounts::WriteMoveKey(std::string& key, std::string_view mode, std::string_view oldHrg,
                                   std::string_view newHrg) {
  key.clear();
  for (const std::string_view part : {mode, oldHrg, newHrg}) {
    key += part;
    key += '\0';
  }
}

// Takes only keys made by WriteMoveKey: without a null, end + 1 would wrap to 0 and the key would
// not advance. The parts are views into the key and must not outlive it.
std::array<std::string_view, 3> MigrationCounts::PartsOf(std::string_view key) {
  std::array<std::string_view, 3> parts;
  for (std::string_view& part : parts) {
    const std::size_t end = key.find('\0');
    part = key.substr(0, end);
    key.remove_prefix(end + 1);
  }
  return parts;
}

// Spells the key in the reused member key_, which is copied only when a move is first seen.
// Because of that shared room, even counting a known move needs exclusive use of the object.
void MigrationCounts::CountMove(std::string_view mode, std::string_view oldHrg,
                                std::string_view newHrg) {
  WriteMoveKey(key_, mode, oldHrg, newHrg);
  const auto found = moves_.find(std::string_view(key_));
  if (found != moves_.end()) {
    ++found->second;
  } else {
    moves_.emplace(key_, 1);
  }
}

void MigrationCounts::CountError(ReleaseSide side, std::string_view kind) {
  ++Entry(errors_, kind)[side];
}

void MigrationCounts::CountSameError(std::string_view kind) {
  std::array<uint64_t, 2>& counts = Entry(errors_, kind);
  ++counts[kOld];
  ++counts[kNew];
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

// Shares need a second pass, since the total for an old HRG is known only after every move is
// read. For example, 3 moves A to A and 1 A to B give shares 0.75 and 0.25.
std::vector<MigrationCounts::Move> MigrationCounts::Matrix() const {
  std::vector<Move> cells;
  std::map<std::pair<std::string_view, std::string_view>, uint64_t> fromOld;  // parts
  for (const auto& [key, count] : moves_) {
    const auto [mode, oldHrg, newHrg] = PartsOf(key);
    // These views point into the keys of moves_, which stay put while this method runs.
    fromOld[{mode, oldHrg}] += count;
    cells.push_back(Move{std::string(mode), std::string(oldHrg), std::string(newHrg), count, 0});
  }
  for (Move& cell : cells) {
    cell.share =
        static_cast<double>(cell.count) / static_cast<double>(fromOld[{cell.mode, cell.oldHrg}]);
  }
  std::stable_sort(cells.begin(), cells.end(), [](const Move& a, const Move& b) {
    if (a.mode != b.mode) return a.mode < b.mode;
    if (a.oldHrg != b.oldHrg) return a.oldHrg < b.oldHrg;
    if (a.count != b.count) return a.count > b.count;
    return a.newHrg < b.newHrg;
  });
  return cells;
}

// Leaves out cells whose HRG stayed the same. The stable sort keeps equal counts in matrix order,
// so ties come out the same each time.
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

// Moves of 2 from A to B and 1 from B to B give A 2 and B 1 under the old release, and B 3 under
// the new. So kOld returns A with 2, and kNew returns nothing, as B was seen under both.
std::map<std::string, std::map<std::string, uint64_t>> MigrationCounts::OnlyUnder(
    ReleaseSide side) const {
  // Mode -> HRG -> parts under each release.
  std::map<std::string, std::map<std::string, std::array<uint64_t, 2>>> seen;
  for (const auto& [key, count] : moves_) {
    const auto [mode, oldHrg, newHrg] = PartsOf(key);
    auto& hrgs = seen[std::string(mode)];
    hrgs[std::string(oldHrg)][kOld] += count;
    hrgs[std::string(newHrg)][kNew] += count;
  }
  const ReleaseSide other = side == kNew ? kOld : kNew;
  std::map<std::string, std::map<std::string, uint64_t>> only;
  for (const auto& [mode, hrgs] : seen) {
    for (const auto& [hrg, counts] : hrgs) {
      // Testing before only[mode] is touched keeps modes without such an HRG out of the result.
      if (counts[side] > 0 && counts[other] == 0) only[mode][hrg] = counts[side];
    }
  }
  return only;
}

}  // namespace grouper::host
