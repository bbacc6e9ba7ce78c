// The rows of one open data file that belong to its table: those read before the first
// row of another shape, which ends the reading of the file; and, once the table's
// importer is done, where and why that reading ended.
#ifndef GROUPER_REFDATA_TABLEROWS_H_
#define GROUPER_REFDATA_TABLEROWS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "refdata/EncryptedCsvReader.h"
#include "refdata/LoadReport.h"
#include "refdata/ReferenceFiles.h"

namespace grouper {

class TableRows {
 public:
  // REQUIRES: `reader` is open on `file` and outlives this object.
  TableRows(EncryptedCsvReader& reader, const ReferenceFile& file)
      : reader_(reader), file_(file), rowNumber_(file.format.skipHeader != 0 ? 1 : 0) {}

  // Reads the next row. False at the end of the data or at a row of another shape; every
  // later call is false too.
  bool Next() {
    if (ended_) return false;
    endFields_ = reader_.NextRow();
    ended_ = !file_.Accepts(endFields_);
    if (endFields_ != 0) ++rowNumber_;
    if (!ended_) {
      ++taken_;
      NoteTakenRow();
    }
    return !ended_;
  }

  // Field `index` (from 0) of the current row. REQUIRES: Next returned true and `index`
  // is below the file's field count.
  std::string_view operator[](std::size_t index) const { return reader_.Fields()[index]; }

  // The number of the row read last, counting from 1 at the start of the file (a header
  // line is row 1).
  std::size_t RowNumber() const { return rowNumber_; }

  // Fills in `report`'s rows and end once the importer is done: `stoppedByImporter` when
  // it stopped at the current row with a load error. A row of another shape that is not
  // the fill at the end of the file is counted with the rows after it, which are read but
  // never stored.
  void Conclude(bool stoppedByImporter, FileReport& report);

 private:
  // Notes a row handed out that holds bytes that are no text, or that the end of the data
  // cut short.
  void NoteTakenRow();
  // Whether the row read last is the fill after the file's last line feed: fewer bytes
  // than a cipher block, all zero, with no line feed after them.
  bool IsFillRow() const;
  // Reads the rest of the file and returns how many rows it holds, the fill not counted.
  std::size_t CountRemainingRows();

  EncryptedCsvReader& reader_;       // not owned
  const ReferenceFile& file_;        // the file's shape
  bool ended_ = false;               // a row of another shape or the end has been read
  std::size_t rowNumber_;            // rows read so far, with the header
  std::size_t taken_ = 0;            // rows of the table's shape handed out
  std::size_t endFields_ = 0;        // fields of the row read last
  std::size_t nonTextRows_ = 0;      // rows handed out that hold bytes that are no text
  std::size_t firstNonTextRow_ = 0;  // the first of them; 0 for none
  std::size_t cutRow_ = 0;           // a row handed out without its line feed; 0 for none
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_TABLEROWS_H_
