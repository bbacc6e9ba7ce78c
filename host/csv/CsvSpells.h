// The spells of CSV rows: consecutive rows with the same spell identifier form one
// record, a row without one is a record of its own, and so is a row that cannot be read
// or whose number of fields differs from the header's, with its fault.
#ifndef GROUPER_HOST_CSV_CSVSPELLS_H_
#define GROUPER_HOST_CSV_CSVSPELLS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "csv/CsvReader.h"
#include "run/Records.h"

namespace grouper::host {

class CsvSpells {
 public:
  // REQUIRES: `reader` outlives this object; `spellIdColumn`, when given, is below
  // `columns`.
  CsvSpells(CsvReader& reader, std::size_t columns, std::optional<std::size_t> spellIdColumn)
      : reader_(reader), columns_(columns), spellIdColumn_(spellIdColumn) {}
  CsvSpells(const CsvSpells&) = delete;
  CsvSpells& operator=(const CsvSpells&) = delete;

  // Reads the rows of the next spell, their cells side by side in `store` after what it
  // holds. The row that ends a spell is read ahead and kept for the next one. False at
  // the end of the rows.
  bool Next(InputRecord& record, std::string& store);

 private:
  // Where a row ended and what was wrong with it.
  struct Row {
    uint64_t line = 0;
    uint64_t endOffset = 0;
    std::string fault;
  };
  // The row read ahead, that ended the previous spell: its cells, where each ends in
  // `text`, and its fault.
  struct Ahead {
    Row row;
    std::string text;
    std::vector<std::size_t> ends;
  };

  // Takes the row read ahead, or reads one: its cells go onto the end of `store`, where
  // each ends onto `ends`, and nothing of a row with a fault. False at the end.
  bool TakeRow(Row& row, std::string& store, std::vector<std::size_t>& ends);
  // Moves `row`, whose cells are what `store` and `ends` hold from `textFrom` and
  // `endsFrom` on, back for the next spell.
  void PutBack(Row& row, std::string& store, std::vector<std::size_t>& ends, std::size_t textFrom,
               std::size_t endsFrom);
  // The spell identifier of the row whose cells' ends start at `endsFrom` in `record`.
  std::string_view SpellIdOf(const InputRecord& record, const std::string& store,
                             std::size_t endsFrom) const;

  CsvReader& reader_;
  const std::size_t columns_;
  const std::optional<std::size_t> spellIdColumn_;
  Ahead ahead_;  // the row that ended the previous spell, when `hasAhead_`
  bool hasAhead_ = false;
  std::string spell_;  // the spell identifier of the spell being read
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVSPELLS_H_
