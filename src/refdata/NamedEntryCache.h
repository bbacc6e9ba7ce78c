// The entry of a name in a table, created when new, with the entry of the last name kept:
// rows of one list or rule usually follow each other, so most rows find it without a
// lookup.
#ifndef GROUPER_REFDATA_NAMEDENTRYCACHE_H_
#define GROUPER_REFDATA_NAMEDENTRYCACHE_H_

#include <string>
#include <string_view>

#include "records/TextKey.h"

namespace grouper {

template <typename Value>
class NamedEntryCache {
 public:
  // REQUIRES: `table` outlives this object and no entry of it is erased meanwhile.
  explicit NamedEntryCache(TextMap<Value>& table) : table_(table) {}

  // The entry of `name`, created empty when new. Map nodes never move, so the entry and
  // its key stay where they are when the table grows.
  Value& Find(std::string_view name) {
    if (entry_ == nullptr || name != name_) {
      auto found = table_.try_emplace(std::string(name)).first;
      entry_ = &found->second;
      name_ = found->first;
    }
    return *entry_;
  }

 private:
  TextMap<Value>& table_;   // not owned
  Value* entry_ = nullptr;  // the entry of name_, inside table_
  std::string_view name_;   // the key of entry_, inside table_
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_NAMEDENTRYCACHE_H_
