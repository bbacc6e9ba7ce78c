// One spell's or one episode's grouped flag, errors, single text items and list items.
// Items are addressed by field name; single and list items of one name are separate.
#ifndef GROUPER_RECORDS_DATARECORD_H_
#define GROUPER_RECORDS_DATARECORD_H_

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/GroupingError.h"

namespace grouper {

using ItemList = std::vector<std::string>;

class DataRecord {
 public:
  DataRecord() = default;

  // The grouped flag: set by the mode when the record was grouped without error.
  bool grouped() const { return grouped_; }
  void set_grouped(bool grouped) { grouped_ = grouped; }

  // The single item's text, or null when absent. Never creates an item.
  const std::string* FindItem(std::string_view name) const;
  std::string* FindItem(std::string_view name);

  // The single item's text; creates it with "" when absent.
  std::string& Item(std::string_view name);

  // Creates or overwrites the single item.
  void SetItem(std::string_view name, std::string_view text);

  // Creates the single item with `text` only when absent; an existing text stays.
  void InsertItem(std::string_view name, std::string_view text);

  // The list item, or null when absent. Never creates an item.
  const ItemList* FindList(std::string_view name) const;
  ItemList* FindList(std::string_view name);

  // The list item; creates it empty when absent.
  ItemList& List(std::string_view name);

  // Appends an error to the error list.
  void AddError(GroupingError error) { errors_.push_back(std::move(error)); }

  // Removes every error whose message code is one of `codes`; the others keep their order.
  void RemoveErrors(std::span<const MessageCode> codes) {
    std::erase_if(errors_, [codes](const GroupingError& error) {
      return std::find(codes.begin(), codes.end(), error.code) != codes.end();
    });
  }

  const std::vector<GroupingError>& errors() const { return errors_; }
  const std::map<std::string, std::string, std::less<>>& items() const { return items_; }
  const std::map<std::string, ItemList, std::less<>>& lists() const { return lists_; }

 private:
  bool grouped_ = false;                                   // written as "Success"
  std::vector<GroupingError> errors_;                      // in the order they arose
  std::map<std::string, std::string, std::less<>> items_;  // single items, by name
  std::map<std::string, ItemList, std::less<>> lists_;     // list items, by name
};

}  // namespace grouper

#endif  // GROUPER_RECORDS_DATARECORD_H_
