// The six reference data files in the order they are loaded, each with its reading
// format and the shape of its rows.
#ifndef GROUPER_REFDATA_REFERENCEFILES_H_
#define GROUPER_REFDATA_REFERENCEFILES_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "refdata/CsvFormat.h"

namespace grouper {

struct ReferenceFile {
  std::string_view name;       // file name in the data folder, enciphered
  std::string_view plainName;  // the same file before enciphering
  CsvFormat format;
  std::size_t fields;      // fields of every row
  bool moreFieldsAllowed;  // rows may have more fields than that
  bool readByModes;        // some mode looks its table up

  // Whether a row of `count` fields belongs to the table; the first that does not ends
  // the reading of the file.
  constexpr bool Accepts(std::size_t count) const {
    return moreFieldsAllowed ? count >= fields : count == fields;
  }
};

enum ReferenceFileIndex : std::size_t {
  kValidationListsFile,
  kListsFile,
  kRuleDefsFile,
  kTriggersFile,
  kCombinationFile,
  kCodeFile,
};

// Lists come before the rules that name them, and rules before the triggers and
// combinations that name them.
// No grouping step reads the code texts.
inline constexpr std::array<ReferenceFile, 6> kReferenceFiles = {{
    {"ValidationLists.csv.enc", "ValidationLists.csv", kPlainCsv, 2, false, true},
    {"Lists.csv.enc", "Lists.csv", kPlainCsv, 3, false, true},
    {"RuleDefs.csv.enc", "RuleDefs.csv", kPlainCsv, 7, false, true},
    {"TriggerAndRulesToHrg.csv.enc", "TriggerAndRulesToHrg.csv", kCsvWithHeader, 8, true, true},
    {"Combination.csv.enc", "Combination.csv", kCsvWithHeader, 3, false, true},
    {"Code.csv.enc", "Code.csv", kPlainCsv, 4, false, false},
}};

}  // namespace grouper

#endif  // GROUPER_REFDATA_REFERENCEFILES_H_
