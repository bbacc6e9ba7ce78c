// The totals of a comparison of two releases: per mode the records compared and changed
// and those left out, the HRG migration matrix (how many parts went from each old HRG to
// each new one, unchanged ones included) and each error kind under either release. Every
// worker thread counts into its own, and the run adds them up at the end.
#ifndef GROUPER_HOST_COMPARE_MIGRATIONCOUNTS_H_
#define GROUPER_HOST_COMPARE_MIGRATIONCOUNTS_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace grouper::host {

class MigrationCounts {
 public:
  enum ReleaseSide { kOld = 0, kNew = 1 };

  struct ModeTotals {
    uint64_t records = 0;      // compared
    uint64_t changed = 0;      // compared, with at least one change
    uint64_t notCompared = 0;  // left out: the mode does not group under both releases
  };
  // One cell of the matrix.
  struct Move {
    std::string mode;
    std::string oldHrg;
    std::string newHrg;
    uint64_t count = 0;
    double share = 0;  // of the parts that had the old HRG in that mode
  };

  void CountRecord(std::string_view mode, bool changed);
  void CountNotCompared(std::string_view mode);
  void CountUnreadable() { ++unreadable_; }
  void CountMove(std::string_view mode, std::string_view oldHrg, std::string_view newHrg);
  void CountError(ReleaseSide side, std::string_view kind);
  // An error of a kind both releases give to the same part.
  void CountSameError(std::string_view kind);
  void Merge(const MigrationCounts& other);

  const std::map<std::string, ModeTotals, std::less<>>& modes() const { return modes_; }
  uint64_t records() const;  // compared, over every mode
  uint64_t changed() const;
  uint64_t unreadable() const { return unreadable_; }
  // Every cell, by mode and old HRG, the largest count first within an old HRG.
  std::vector<Move> Matrix() const;
  // The cells whose HRG changed, the largest first (then by mode and HRGs), at most `limit`.
  std::vector<Move> LargestMoves(std::size_t limit) const;
  // Error kind -> its count under the old and the new release.
  const std::map<std::string, std::array<uint64_t, 2>, std::less<>>& errors() const {
    return errors_;
  }
  // Mode -> HRGs with their counts that only one release gives: `side` kNew for those that
  // appear, kOld for those that disappear.
  std::map<std::string, std::map<std::string, uint64_t>> OnlyUnder(ReleaseSide side) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>()(text);
    }
  };
  // A cell's key: the mode, the old and the new HRG, each ended by a NUL. Short enough for
  // a string's own room, so that counting a cell seen before allocates nothing.
  static void WriteMoveKey(std::string& key, std::string_view mode, std::string_view oldHrg,
                           std::string_view newHrg);
  // The three parts of a cell's key.
  static std::array<std::string_view, 3> PartsOf(std::string_view key);

  std::map<std::string, ModeTotals, std::less<>> modes_;
  std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>> moves_;
  std::string key_;  // room in which CountMove spells a cell's key
  std::map<std::string, std::array<uint64_t, 2>, std::less<>> errors_;
  uint64_t unreadable_ = 0;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_MIGRATIONCOUNTS_H_
