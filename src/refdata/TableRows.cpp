#include "refdata/TableRows.h"

#include <algorithm>

#include "refdata/Blowfish.h"

namespace grouper {

bool TableRows::IsFillRow() const {
  const auto fields = reader_.Fields();
  return reader_.RowUnterminated() && fields.size() == 1 &&
         fields[0].size() < Blowfish::kBlockSize &&
         std::all_of(fields[0].begin(), fields[0].end(), [](char c) { return c == '\0'; });
}

void TableRows::NoteTakenRow() {
  if (reader_.RowHoldsNonText()) {
    if (nonTextRows_++ == 0) firstNonTextRow_ = rowNumber_;
  }
  // Every file the data tool writes ends its last row with a line feed: a row that the
  // end of the data ends instead was cut off with the rest of the file.
  if (reader_.RowUnterminated()) cutRow_ = rowNumber_;
}

std::size_t TableRows::CountRemainingRows() {
  std::size_t rows = 0;
  bool lastIsFill = false;
  while (reader_.NextRow() != 0) {
    ++rows;
    lastIsFill = IsFillRow();
  }
  // Only an unterminated row can be fill, so at most the last one is taken off: three rows ending
  // in fill give 2.
  return lastIsFill ? rows - 1 : rows;
}

void TableRows::Conclude(bool stoppedByImporter, FileReport& report) {
  report.endRow = 0;
  report.endFields = 0;
  report.rowsAfter = 0;
  report.nonTextRows = nonTextRows_;
  report.firstNonTextRow = firstNonTextRow_;
  report.cutRow = cutRow_;
  if (file_.format.skipHeader != 0 && reader_.HeaderHoldsNonText()) {
    ++report.nonTextRows;
    report.firstNonTextRow = 1;
  }
  if (stoppedByImporter) {
    report.end = ReadEnd::kLoadError;
    report.rows = taken_ - 1;  // the row with the defect is not stored
    report.endRow = rowNumber_;
    return;
  }
  report.rows = taken_;
  if (reader_.RowTooLong()) {
    report.end = ReadEnd::kRowTooLong;
    report.endRow = rowNumber_ + 1;
  } else if (!ended_ || endFields_ == 0) {
    // An importer that stopped early without a defect read to its own end.
    report.end = ReadEnd::kEndOfData;
  } else if (IsFillRow()) {
    report.end = ReadEnd::kFillRow;
  } else {
    report.end = ReadEnd::kWrongFieldCount;
    report.endRow = rowNumber_;
    report.endFields = endFields_;
    report.rowsAfter = CountRemainingRows();
  }
  if (reader_.readFailed()) report.end = ReadEnd::kReadFailed;
}

}  // namespace grouper
