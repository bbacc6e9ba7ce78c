// What the last load of the reference data found in each of the six files: its length,
// the rows its table took, and where and why its reading ended; with the defects that make
// the data unfit to group with even when it loaded.
#ifndef GROUPER_REFDATA_LOADREPORT_H_
#define GROUPER_REFDATA_LOADREPORT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/ReferenceFiles.h"

namespace grouper {

// Where and why the reading of one file ended.
enum class ReadEnd {
  kNotRead,          // an earlier defect stopped the load before this file
  kNotOpened,        // missing, unreadable, or not a regular file
  kPartialBlock,     // not a whole number of cipher blocks long: refused, perhaps truncated
  kReadFailed,       // an input error while reading
  kEndOfData,        // every row was read
  kFillRow,          // every row was read; the fill after the last line feed ended it
  kWrongFieldCount,  // a row of another field count ended it: that row and all after it unread
  kRowTooLong,       // a row longer than the reader's bound: the load stops
  kLoadError,        // the table's importer met a fatal defect in a row: the load stops
};

// The name of an end in the report ("end of data", "wrong field count", ...).
std::string_view ReadEndName(ReadEnd end);

// What the manifest of digests said of a file.
enum class DigestCheck {
  kNotChecked,  // there is no manifest, or the file was not read
  kMatches,
  kDiffers,    // the file is not what was enciphered
  kNotListed,  // the manifest gives no digest for it
};

// The name of a check in the report ("matches", "differs", ...).
std::string_view DigestCheckName(DigestCheck check);

struct FileReport {
  ReadEnd end = ReadEnd::kNotRead;
  std::string problem;              // kNotOpened: why, e.g. "it is a FIFO, not a regular file"
  uint64_t bytes = 0;               // the file's length, when it was examined
  std::size_t rows = 0;             // rows of the table's shape read into the table
  std::size_t endRow = 0;           // the row that ended the reading, counting a header as row 1
  std::size_t endFields = 0;        // kWrongFieldCount: that row's number of fields
  std::size_t rowsAfter = 0;        // kWrongFieldCount: rows after that row, never read
  bool tableEmpty = true;           // the file's table holds nothing after the load
  std::size_t nonTextRows = 0;      // rows read that hold bytes that are no text
  std::size_t firstNonTextRow = 0;  // the first of them (a header is row 1); 0 for none
  std::size_t cutRow = 0;           // a last row read without its line feed; 0 for none
  DigestCheck digest = DigestCheck::kNotChecked;
};

// Whether the data folder had a manifest of digests, and whether it could be read.
enum class ManifestState {
  kAbsent,      // the data loads without the check
  kRead,        // every file read is checked against it
  kUnreadable,  // present but not a manifest: the data counts as damaged
};

struct LoadReport {
  bool attempted = false;  // a folder was loaded (false before the first load)
  std::string folder;      // the folder text as given
  bool loaded = false;     // the load's result
  std::array<FileReport, kReferenceFiles.size()> files;
  ManifestState manifest = ManifestState::kAbsent;
  std::string manifestProblem;  // kUnreadable: why

  // One sentence per defect: a file whose reading did not reach the end of its data, a
  // table that the modes read left empty, rows that hold bytes that are no text, a last
  // row cut short, a digest that differs from the manifest's or is missing from it, and a
  // manifest that cannot be read. None when the data is sound.
  std::vector<std::string> Defects() const;
  bool Damaged() const { return !Defects().empty(); }
};

// One file's report in words, without its name: "4096 bytes, 120 rows", "cannot be
// opened: it is a folder, not a regular file", "..., 3 rows; reading stops at row 4, ...".
std::string DescribeFile(const ReferenceFile& file, const FileReport& report);

// How a load error names a file whose content caused it: "Lists.csv.enc stored 0 rows",
// with where its reading ended when that was early.
std::string DescribeCause(const ReferenceFile& file, const FileReport& report);

}  // namespace grouper

#endif  // GROUPER_REFDATA_LOADREPORT_H_
