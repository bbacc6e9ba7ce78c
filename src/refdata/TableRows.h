// The rows of one open data file that belong to its table: those read before the first
// row of another shape, which ends the reading of the file.
#ifndef GROUPER_REFDATA_TABLEROWS_H_
#define GROUPER_REFDATA_TABLEROWS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "refdata/EncryptedCsvReader.h"
#include "refdata/ReferenceFiles.h"

namespace grouper {

class TableRows {
 public:
  // REQUIRES: `reader` is open on `file` and outlives this object.
  TableRows(EncryptedCsvReader& reader, const ReferenceFile& file) : reader_(reader), file_(file) {}

  // Reads the next row. False at the end of the data or at a row of another shape; every
  // later call is false too.
  bool Next() {
    if (ended_) return false;
    ended_ = !file_.Accepts(reader_.NextRow());
    return !ended_;
  }

  // Field `index` (from 0) of the current row. REQUIRES: Next returned true and `index`
  // is below the file's field count.
  std::string_view operator[](std::size_t index) const { return reader_.Fields()[index]; }

 private:
  EncryptedCsvReader& reader_;  // not owned
  const ReferenceFile& file_;   // the file's shape
  bool ended_ = false;          // a row of another shape or the end has been read
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_TABLEROWS_H_
