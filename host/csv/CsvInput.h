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

  // Reads the rows of the next spell. A malformed row, or one whose number of fields
  // differs from the header's, is a record of its own with its fault, and ends the spell
  // before it.
  bool Next(InputRecord& record, std::string& store) override;
  // Writes the spell's rows as a request of the chosen mode.
  bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const override;
  std::string_view mode() const override { return mode_; }

  const CsvLayout& layout() const { return layout_; }
  // One sentence about header columns the mode does not read; "" when it reads them all.
  const std::string& warning() const { return warning_; }

 private:
  // One row read ahead, or the fault that stands in its place.
  struct Row {
    uint64_t line = 0;
    uint64_t endOffset = 0;
    CsvLayout::Row cells;
    std::string fault;
  };

  CsvInput(std::istream& in, char delimiter, std::string mode);
  // Takes the row read ahead, or reads one; false at the end of the input.
  bool TakeRow(Row& row);

  CsvReader reader_;
  CsvLayout layout_;
  const std::string mode_;    // the mode of every request
  std::optional<Row> ahead_;  // the row that ended the previous spell
  std::string warning_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVINPUT_H_
