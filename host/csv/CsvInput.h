// CSV input: one row per episode under a header of field names; consecutive rows with
// the same spell identifier form one spell, and every other row is a spell of its own.
#ifndef GROUPER_HOST_CSV_CSVINPUT_H_
#define GROUPER_HOST_CSV_CSVINPUT_H_

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "csv/CsvLayout.h"
#include "csv/CsvReader.h"
#include "csv/CsvSettings.h"
#include "plugin/Schema.h"
#include "run/InputFormat.h"

namespace grouper::host {

class CsvInput : public InputFormat {
 public:
  // Reads the header of `in` for grouping in `mode`. Returns null and sets `error` to one
  // sentence when the input is empty, its header is not usable, names none of the mode's
  // fields (a file without a header), or lacks a column to keep. REQUIRES: `in` outlives
  // this object.
  static std::unique_ptr<CsvInput> Open(std::istream& in, const Schema& schema,
                                        const ModeSchema& mode, const CsvSettings& settings,
                                        std::string& error);

  // Reads the rows of the next spell, their cells side by side in `store`. A malformed
  // row, or one whose number of fields differs from the header's, is a record of its own
  // with its fault, and ends the spell before it. Only the reading of the rows is done
  // here; Build, on the worker threads, makes cells of them.
  bool Next(InputRecord& record, std::string& store) override;
  // Writes the spell's rows as a request of the chosen mode. REQUIRES: the store that
  // Next filled still holds the record.
  bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const override;
  std::string_view mode() const override { return mode_; }

  // How many rows a record that Next read holds.
  std::size_t RowCount(const InputRecord& record) const {
    return record.cellEnds.size() / layout_.columnCount();
  }
  const CsvLayout& layout() const { return layout_; }
  // One sentence about header columns the mode does not read; "" when it reads them all.
  const std::string& warning() const { return warning_; }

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

  CsvInput(std::istream& in, char delimiter, std::string mode);
  // Takes the row read ahead, or reads one: its cells go onto the end of `store`, where
  // each ends onto `ends`, and nothing of a row with a fault. False at the end of the input.
  bool TakeRow(Row& row, std::string& store, std::vector<std::size_t>& ends);
  // Moves `row`, whose cells are what `store` and `ends` hold from `textFrom` and
  // `endsFrom` on, back for the next spell.
  void PutBack(Row& row, std::string& store, std::vector<std::size_t>& ends, std::size_t textFrom,
               std::size_t endsFrom);
  // The cells of the rows of `record`, row after row: views of its store.
  std::vector<std::string_view> CellsOf(const InputRecord& record) const;
  // The spell identifier of the row whose cells' ends start at `endsFrom` in `record`.
  std::string_view SpellIdOf(const InputRecord& record, const std::string& store,
                             std::size_t endsFrom) const;

  CsvReader reader_;
  CsvLayout layout_;
  const std::string mode_;  // the mode of every request
  Ahead ahead_;             // the row that ended the previous spell, when `hasAhead_`
  bool hasAhead_ = false;
  std::string spell_;  // the spell identifier of the spell being read
  std::string warning_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVINPUT_H_
