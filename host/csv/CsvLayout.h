// How the columns of a CSV header map onto a grouping request: the spell identifier
// column, single fields, and list fields read from numbered columns (Diagnosis_1,
// Diagnosis_2, ...) or from one column of ;-separated codes; which columns a mode reads,
// and which are carried into the output as they stand.
#ifndef GROUPER_HOST_CSV_CSVLAYOUT_H_
#define GROUPER_HOST_CSV_CSVLAYOUT_H_

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/AnswerNames.h"
#include "plugin/Schema.h"

namespace grouper::host {

// The column that holds the spell identifier; consecutive rows with the same value form
// one spell.
inline constexpr std::string_view kSpellIdColumn = "SpellId";
// The column (and field) that holds an episode's identifier.
inline constexpr std::string_view kIdColumn = names::kId;

class CsvLayout {
 public:
  using Row = std::vector<std::string>;
  // The cells of one data row, in header order.
  using Cells = std::span<const std::string_view>;
  using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

  // Maps `header` using the schema's list fields. Returns nothing and sets `error` to one
  // sentence when a column has no name, a name appears twice, or a list is given both as
  // one column and as numbered columns.
  static std::optional<CsvLayout> FromHeader(const Row& header, const Schema& schema,
                                             std::string& error);

  std::size_t columnCount() const { return header_.size(); }
  const Row& header() const { return header_; }
  bool hasSpellId() const { return spellIdColumn_.has_value(); }
  // The column of the spell identifier, when there is one.
  std::optional<std::size_t> spellIdColumn() const { return spellIdColumn_; }

  // The row's spell identifier; "" without a spell identifier column.
  std::string_view SpellIdOf(Cells row) const;
  // The row's episode identifier; "" without an "Id" column.
  std::string_view EpisodeIdOf(Cells row) const;
  // Writes the row as an episode object. An empty cell is an absent field; a list
  // loses its empty trailing entries but keeps empty entries between codes, so that
  // positions stay those of the columns.
  void WriteEpisode(Cells row, JsonWriter& writer) const;

  // True when some column gives a field that `mode` reads (the identifiers do not count):
  // false for a first row that is data rather than a header.
  bool NamesAnyFieldOf(const ModeSchema& mode) const;
  // The columns, in header order, that give no field `mode` reads, leaving out the
  // identifiers and the kept columns.
  std::vector<std::string> ColumnsNotReadBy(const ModeSchema& mode) const;

  // The numbered column that holds entry `index` (counting from 0, as the plug-in's errors
  // do) of the list field `field`: "Diagnosis_3" for Diagnosis entry 2 when the list is
  // read from Diagnosis_1, Diagnosis_2, ...; "" when the field is no list read from
  // numbered columns, or the index is not one of them.
  std::string_view NumberedColumn(std::string_view field, std::string_view index) const;

  // Chooses the columns that the output carries, in the order given. False with `error`
  // set when the header lacks one or names it twice.
  bool Keep(const std::vector<std::string>& names, std::string& error);
  // Appends the row's kept cells to `out`.
  void AppendKept(Cells row, std::vector<std::string>& out) const;

 private:
  struct Single {
    std::string name;
    std::size_t column;
  };
  struct List {
    std::string name;
    std::optional<std::size_t> wholeColumn;                       // one column of ;-separated codes
    std::vector<std::pair<unsigned long, std::size_t>> numbered;  // number -> column
  };

  // True when `mode` reads the field `name`.
  static bool Reads(const ModeSchema& mode, std::string_view name);

  Row header_;
  std::optional<std::size_t> spellIdColumn_;
  std::optional<std::size_t> idColumn_;
  std::vector<Single> singles_;    // in header order
  std::vector<List> lists_;        // in order of first appearance
  std::vector<std::size_t> kept_;  // the columns the output carries, in output order
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVLAYOUT_H_
