/*
 * Drains a TableRows one row at a time into maps keyed by a text field of the row, relying on each
 * map to settle repeated keys.
 */
#include "refdata/ListImporters.h"

#include <string_view>

#include "refdata/DataNumber.h"
#include "refdata/NamedEntryCache.h"

namespace grouper {
namespace {

constexpr int32_t kInvalidListValue = -1;
constexpr std::string_view kCodeTextTable = "HRG6";
constexpr std::string_view kErrorCodePrefix = "UZ";

}  // namespace

void ImportValidationLists(TableRows& rows, TextMap<ValidationList>& validationLists) {
  NamedEntryCache<ValidationList> lists(validationLists);
  while (rows.Next()) {
    lists.Find(rows[0]).insert(std::string(rows[1]));
  }
}

void ImportLists(TableRows& rows, TextMap<CodeList>& lists) {
  NamedEntryCache<CodeList> named(lists);
  while (rows.Next()) {
    CodeList& list = named.Find(rows[0]);
    // A value that does not parse still enters its code, so the code stays present in the list.
    const int32_t value = ParseDataNumber(rows[2]).value_or(kInvalidListValue);
    // A later row for the same code replaces the value.
    list.insert_or_assign(std::string(rows[1]), value);
  }
}

void ImportCodeTexts(TableRows& rows, TextMap<std::string>& codeTexts) {
  while (rows.Next()) {
    // A row "HRG6", "", "UZ01", "text" is stored under "UZ01"; the same code under another table
    // is skipped.
    if (rows[0] != kCodeTextTable || !rows[2].starts_with(kErrorCodePrefix)) continue;
    codeTexts.insert_or_assign(std::string(rows[2]), std::string(rows[3]));
  }
}

}  // namespace grouper
