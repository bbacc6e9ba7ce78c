// CSV input: one row per episode under a header of field names; consecutive rows with
// the same spell identifier form one spell, and every other row is a spell of its own.
#ifndef GROUPER_HOST_CSV_CSVINPUT_H_
#define GROUPER_HOST_CSV_CSVINPUT_H_

#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "csv/CsvBlocks.h"
#include "csv/CsvLayout.h"
#include "csv/CsvReader.h"
#include "csv/CsvSettings.h"
#include "csv/CsvSpells.h"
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
  bool WaitsForInput() const override;
  // Blocks of whole spells, the rows after those Next read.
  bool ReadsBlocks() const override { return true; }
  bool NextBlock(InputBlock& block) override;
  void RecordsOf(const InputBlock& block, std::vector<InputRecord>& records, std::size_t& count,
                 std::string& store) const override;
  std::string_view mode() const override { return mode_; }

  // How many rows a record that Next read holds.
  std::size_t RowCount(const InputRecord& record) const {
    return record.cellEnds.size() / layout_.columnCount();
  }
  const CsvLayout& layout() const { return layout_; }
  // One sentence about header columns the mode does not read; "" when it reads them all.
  const std::string& warning() const { return warning_; }

 private:
  CsvInput(std::istream& in, char delimiter, std::string mode);
  // The cells of the rows of `record`, row after row: views of its store.
  std::vector<std::string_view> CellsOf(const InputRecord& record) const;
  // Starts Next on `block_`, the block the blocks gave last.
  void StartBlock();

  const char delimiter_;
  CsvReader reader_;  // the header's reader
  CsvLayout layout_;
  const std::string mode_;  // the mode of every request
  std::string warning_;
  std::optional<CsvBlocks> blocks_;  // the rows after the header, once it is read
  // Next reads the records of `block_` through these, when they are there; `consumed_`
  // of its bytes end its records that Next gave.
  InputBlock block_;
  std::optional<CsvReader> blockReader_;
  std::optional<CsvSpells> blockSpells_;
  std::size_t consumed_ = 0;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVINPUT_H_
