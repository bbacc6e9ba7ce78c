// The totals of a grouping run and the short report of them that ends the run. Each batch
// of records counts into a summary of its own, which the run adds to its total once the
// batch is written.
//
// Spells and episodes are each counted in four categories that add up to their total:
// grouped (an HRG without any error), grouped with errors, not grouped, and unreadable
// (input that could not be read or grouped). HRGs, grouping method flags and unbundled HRGs
// are counted by mode; errors by field and message.
#ifndef GROUPER_HOST_RUN_RUNSUMMARY_H_
#define GROUPER_HOST_RUN_RUNSUMMARY_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace grouper::host {

enum class Outcome { kGrouped, kGroupedWithErrors, kNotGrouped, kUnreadable };

// Spells or episodes, by outcome.
struct OutcomeCounts {
  uint64_t grouped = 0;
  uint64_t groupedWithErrors = 0;
  uint64_t notGrouped = 0;
  uint64_t unreadable = 0;

  uint64_t total() const { return grouped + groupedWithErrors + notGrouped + unreadable; }
  void Add(Outcome outcome, uint64_t count = 1);
  void Merge(const OutcomeCounts& other);
};

// The spells and episodes of one mode.
struct ModeTotals {
  std::string mode;
  OutcomeCounts spells;
  OutcomeCounts episodes;
};

// One line of a frequency table: a code of a mode (an HRG, a flag) and how often it came.
struct CodeCount {
  std::string mode;
  std::string code;
  uint64_t count = 0;
  friend bool operator==(const CodeCount&, const CodeCount&) = default;
};

// One line of the error table.
struct ErrorCount {
  std::string field;
  std::string message;
  uint64_t count = 0;
  friend bool operator==(const ErrorCount&, const ErrorCount&) = default;
};

// A value the plug-in found invalid, kept for naming spreadsheet damage.
struct InvalidValue {
  std::string mode;
  std::string field;
  std::string value;
  uint64_t count = 0;
};

class RunSummary {
 public:
  // Counts one spell of `mode`, with its episodes' outcomes. A spell that could not be
  // read counts as unreadable, with its episodes (those known).
  void CountSpell(std::string_view mode, Outcome spell, const OutcomeCounts& episodes);
  // Counts records written to the output (rows or lines).
  void CountOutput(uint64_t records) { outputRecords_ += records; }
  // Counts one assigned HRG, grouping method flag or unbundled HRG (`count` times) of `mode`.
  void CountHrg(std::string_view mode, std::string_view hrg);
  void CountGroupingMethodFlag(std::string_view mode, std::string_view flag);
  void CountUnbundledHrg(std::string_view mode, std::string_view hrg, uint64_t count);
  // Counts one error by its field and message ("Age", "is blank").
  void CountError(std::string_view field, std::string_view message);
  // Keeps one invalid value of `field` (a few thousand different ones at most).
  void CountInvalidValue(std::string_view mode, std::string_view field, std::string_view value);

  // Adds the totals of another summary.
  void Merge(const RunSummary& other);
  // Back to no records. The names counted so far keep their entries (at zero), so that a
  // summary used for batch after batch stops allocating once it has seen its names.
  void Clear();

  const OutcomeCounts& spells() const { return spells_; }
  const OutcomeCounts& episodes() const { return episodes_; }
  uint64_t outputRecords() const { return outputRecords_; }
  // Each mode's totals, by mode name.
  std::vector<ModeTotals> ModeTable() const;
  // The frequency tables, most frequent first (then by mode and code).
  std::vector<CodeCount> HrgTable() const { return Table(hrgs_); }
  std::vector<CodeCount> GroupingMethodFlagTable() const { return Table(flags_); }
  std::vector<CodeCount> UnbundledHrgTable() const { return Table(unbundled_); }
  // The errors, most frequent first (then by field and message).
  std::vector<ErrorCount> ErrorTable() const;
  // The invalid values kept, most frequent first.
  std::vector<InvalidValue> InvalidValues() const;
  // The HRGs, whatever their mode, and the kinds of error ("Age is blank"), with counts.
  std::map<std::string, uint64_t> HrgCounts() const;
  std::map<std::string, uint64_t> ErrorCounts() const;

  // A few lines: the spells and episodes by outcome, the output records (in `unit`,
  // "rows" or "lines") and rate, then the most frequent HRGs and errors.
  std::string Report(double seconds, std::string_view unit) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>()(text);
    }
  };
  // Key -> count; looked up by a view, so that counting a key seen before allocates
  // nothing. A key of two texts holds them with a separator between. A table of few keys
  // (flags, errors) keeps those counted last with where their counts are, so that they are
  // found without hashing them; a copy starts without any, since its counts are elsewhere.
  class Counts {
   public:
    using Map = std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>>;
    explicit Counts(bool fewKeys) : fewKeys_(fewKeys) {}
    Counts(const Counts& other) : map_(other.map_), fewKeys_(other.fewKeys_) {}
    Counts& operator=(const Counts& other);
    Counts(Counts&&) = default;
    Counts& operator=(Counts&&) = default;
    ~Counts() = default;

    // Adds `count` to the key of `first` and `second`.
    void Add(std::string_view first, std::string_view second, uint64_t count);
    // Adds `count` to a key as it stands in map().
    void AddKey(std::string_view key, uint64_t count);
    const Map& map() const { return map_; }
    std::size_t size() const { return map_.size(); }
    void Zero();

   private:
    struct Recent {
      std::string_view key;       // a key of map_, where it stands
      uint64_t* count = nullptr;  // its count
    };
    Map::value_type& Find(std::string_view key);

    Map map_;
    std::string key_;  // room in which Add spells a key
    std::array<Recent, 4> recent_;
    std::size_t next_ = 0;  // the entry of recent_ replaced next
    bool fewKeys_;          // recent_ is used
  };

  static std::vector<CodeCount> Table(const Counts& counts);
  ModeTotals& TotalsOf(std::string_view mode);

  OutcomeCounts spells_;
  OutcomeCounts episodes_;
  uint64_t outputRecords_ = 0;
  std::vector<ModeTotals> modes_;  // few: looked through in order
  Counts hrgs_{false};             // mode, HRG -> times assigned
  Counts flags_{true};             // mode, grouping method flag -> times assigned
  Counts unbundled_{true};         // mode, unbundled HRG -> times unbundled
  Counts errors_{true};            // field, message -> occurrences
  Counts invalid_{false};          // mode, field and value -> occurrences
  std::string invalidKey_;         // room in which CountInvalidValue spells field and value
};

// "Age is blank" for the messages that continue the field name, "RenalMod: UZ14 - Renal
// (NRD) Error" for those that stand alone: the kind of an error, as the summary shows it.
void AppendErrorKind(std::string& text, std::string_view field, std::string_view message);

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_RUNSUMMARY_H_
