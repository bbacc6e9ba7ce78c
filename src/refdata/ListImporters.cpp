#include "refdata/ListImporters.h"

#include <string_view>

#include "refdata/DataNumber.h"

namespace grouper {
namespace {

constexpr int32_t kInvalidListValue = -1;
constexpr std::string_view kCodeTextTable = "HRG6";
constexpr std::string_view kErrorCodePrefix = "UZ";

// The entry of `name` in `table`, created when new. Rows of one list usually follow each
// other, so the entry of the previous row is kept and reused; map nodes never move.
template <typename Value>
class NamedEntryCache {
 public:
  explicit NamedEntryCache(TextMap<Value>& table) : table_(table) {}

  Value& Find(std::string_view name) {
    if (entry_ == nullptr || name != name_) {
      auto found = table_.find(name);
      if (found == table_.end()) found = table_.emplace(std::string(name), Value()).first;
      entry_ = &found->second;
      name_ = found->first;
    }
    return *entry_;
  }

 private:
  TextMap<Value>& table_;    // not owned
  Value* entry_ = nullptr;   // the entry of name_, inside table_
  std::string_view name_;    // the key of entry_, inside table_
};

}  // namespace

void ImportValidationLists(TableRows& rows, TextMap<ValidationList>& validationLists) {
  NamedEntryCache<ValidationList> lists(validationLists);
  while (rows.Next()) {
    ValidationList& list = lists.Find(rows[0]);
    if (list.find(rows[1]) == list.end()) list.emplace(rows[1]);
  }
}

void ImportLists(TableRows& rows, TextMap<CodeList>& lists) {
  NamedEntryCache<CodeList> named(lists);
  while (rows.Next()) {
    CodeList& list = named.Find(rows[0]);
    const int32_t value = ParseDataNumber(rows[2]).value_or(kInvalidListValue);
    auto found = list.find(rows[1]);
    if (found == list.end()) {
      list.emplace(std::string(rows[1]), value);
    } else {
      found->second = value;
    }
  }
}

void ImportCodeTexts(TableRows& rows, TextMap<std::string>& codeTexts) {
  while (rows.Next()) {
    if (rows[0] != kCodeTextTable || !rows[2].starts_with(kErrorCodePrefix)) continue;
    auto found = codeTexts.find(rows[2]);
    if (found == codeTexts.end()) {
      codeTexts.emplace(std::string(rows[2]), std::string(rows[3]));
    } else {
      found->second.assign(rows[3]);
    }
  }
}

}  // namespace grouper
