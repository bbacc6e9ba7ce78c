/*
 * Turns the counts and states that a load left in its file reports into English sentences.
 * DescribeFile and DescribeCause first settle the ends that leave no rows to speak of, then give
 * the row count and add the clause from EarlyEnd. LoadReport::Defects puts a manifest problem
 * first, then walks the files in table order, using DescribeFile for an early end or an empty
 * table and AddContentDefects for the rest.
 */
#include "refdata/LoadReport.h"

#include "refdata/Blowfish.h"
#include "refdata/DataManifest.h"
#include "refdata/EncryptedCsvReader.h"

namespace grouper {
namespace {

// "1 row", "3 rows".
std::string Count(uint64_t count, std::string_view thing) {
  // Only 1 takes the bare noun, so 0 gives "0 rows"; `thing` must form its plural with a plain
  // "s".
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

std::string ExpectedFields(const ReferenceFile& file) {
  return std::to_string(file.fields) + (file.moreFieldsAllowed ? " or more" : "");
}

// Where the reading of a file that was read ended early, or "" when it reached the end.
std::string EarlyEnd(const ReferenceFile& file, const FileReport& report) {
  const std::string row = "row " + std::to_string(report.endRow);
  switch (report.end) {
    case ReadEnd::kWrongFieldCount: {
      std::string text = "reading stops at " + row + ", which has " +
                         Count(report.endFields, "field") + " where " + ExpectedFields(file) +
                         " are expected";
      // rowsAfter leaves out the offending row itself: endRow 4 with rowsAfter 2 gives "row 4 ...:
      // it and the 2 rows after it are not read".
      text += report.rowsAfter == 0
                  ? ", and is not read"
                  : ": it and the " + Count(report.rowsAfter, "row") + " after it are not read";
      // A wrong key deciphers to noise, which seldom has the right shape even in its first row;
      // good rows before the bad one speak against that, so they suppress the hint.
      if (report.rows == 0) text += " (is the file enciphered with another key?)";
      return text;
    }
    case ReadEnd::kRowTooLong:
      return "reading stops at " + row + ", which is longer than " +
             std::to_string(EncryptedCsvReader::kMaxRowBytes) + " bytes";
    case ReadEnd::kLoadError:
      return "the load stops at " + row;
    case ReadEnd::kReadFailed:
      return "reading the file failed";
    // Both callers return early for the files that were never read, so the ends that land here are
    // the two that read every row; the empty text makes the callers add no clause.
    default:
      return "";
  }
}

bool ReadToTheEnd(ReadEnd end) { return end == ReadEnd::kEndOfData || end == ReadEnd::kFillRow; }

// The defects of a file that was read to its end and whose content is still not sound.
void AddContentDefects(const std::string& name, const FileReport& report,
                       std::vector<std::string>& defects) {
  if (report.nonTextRows != 0) {
    // With nonTextRows 3 and firstNonTextRow 5 this says "row 5 and 2 other rows hold"; with
    // nonTextRows 1, "row 5 holds".
    defects.push_back(name + ": row " + std::to_string(report.firstNonTextRow) +
                      (report.nonTextRows == 1
                           ? " holds"
                           : " and " + Count(report.nonTextRows - 1, "other row") + " hold") +
                      " bytes that are neither text nor field separators (is the file "
                      "damaged, or enciphered with another key?)");
  }
  if (report.cutRow != 0) {
    defects.push_back(name + ": its last row, row " + std::to_string(report.cutRow) +
                      ", has no line feed: the file may have been cut short");
  }
  switch (report.digest) {
    case DigestCheck::kDiffers:
      defects.push_back(name + ": its SHA-256 digest is not the one " + std::string(kManifestName) +
                        " gives: the file was damaged or changed after it was enciphered");
      break;
    case DigestCheck::kNotListed:
      defects.push_back(name + ": " + std::string(kManifestName) + " gives no digest for it");
      break;
    // A file that was not checked is no defect, so a folder without a manifest can still be sound.
    default:
      break;
  }
}

}  // namespace

std::string_view ReadEndName(ReadEnd end) {
  switch (end) {
    case ReadEnd::kNotRead:
      return "not read";
    case ReadEnd::kNotOpened:
      return "not opened";
    case ReadEnd::kPartialBlock:
      return "partial block";
    case ReadEnd::kReadFailed:
      return "read failed";
    case ReadEnd::kEndOfData:
      return "end of data";
    case ReadEnd::kFillRow:
      return "fill row";
    case ReadEnd::kWrongFieldCount:
      return "wrong field count";
    case ReadEnd::kRowTooLong:
      return "row too long";
    case ReadEnd::kLoadError:
      return "load error";
  }
  // Reached only by a value outside the enumerators, each of which has its case above.
  return "";
}

std::string_view DigestCheckName(DigestCheck check) {
  switch (check) {
    case DigestCheck::kNotChecked:
      return "not checked";
    case DigestCheck::kMatches:
      return "matches";
    case DigestCheck::kDiffers:
      return "differs";
    case DigestCheck::kNotListed:
      return "not listed";
  }
  return "";
}

std::string DescribeFile(const ReferenceFile& file, const FileReport& report) {
  switch (report.end) {
    case ReadEnd::kNotRead:
      return "not read: the load stopped before it";
    case ReadEnd::kNotOpened:
      return "cannot be opened" + (report.problem.empty() ? "" : ": " + report.problem);
    case ReadEnd::kPartialBlock:
      return Count(report.bytes, "byte") + ", not a whole number of " +
             std::to_string(Blowfish::kBlockSize) +
             "-byte blocks: the file may be truncated, and it is not read";
    default:
      break;
  }
  std::string text = Count(report.bytes, "byte") + ", " + Count(report.rows, "row");
  const std::string early = EarlyEnd(file, report);
  if (!early.empty()) text += "; " + early;
  return text;
}

std::string DescribeCause(const ReferenceFile& file, const FileReport& report) {
  const std::string name(file.name);
  switch (report.end) {
    case ReadEnd::kNotRead:
      return name + " was not read";
    case ReadEnd::kNotOpened:
      // The words for this end start with a verb, so they follow the name without the colon that
      // Defects puts there.
      return name + " " + DescribeFile(file, report);
    case ReadEnd::kPartialBlock:
      return name + " was not read: it may be truncated";
    default:
      break;
  }
  std::string text = name + " stored " + Count(report.rows, "row");
  const std::string early = EarlyEnd(file, report);
  if (!early.empty()) text += "; " + early;
  return text;
}

std::vector<std::string> LoadReport::Defects() const {
  std::vector<std::string> defects;
  if (manifest == ManifestState::kUnreadable) {
    defects.push_back(std::string(kManifestName) + ": " + manifestProblem);
  }
  for (std::size_t index = 0; index < files.size(); ++index) {
    // One index serves both arrays, which have the same size, so report n must describe reference
    // file n.
    const ReferenceFile& file = kReferenceFiles[index];
    const FileReport& report = files[index];
    const std::string name(file.name);
    if (report.end == ReadEnd::kNotRead) continue;  // what stopped the load is reported
    if (!ReadToTheEnd(report.end)) {
      defects.push_back(name + ": " + DescribeFile(file, report));
    } else if (file.readByModes && report.tableEmpty) {
      // Checked only after a full read, since an early end already has its own sentence.
      defects.push_back(name + ": " + DescribeFile(file, report) +
                        "; its table is empty, and the modes read it");
    }
    // Runs after an early end too, so one file can add several defects, such as a wrong field
    // count and a differing digest.
    AddContentDefects(name, report, defects);
  }
  return defects;
}

}  // namespace grouper
