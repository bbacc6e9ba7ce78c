#include "records/DataRecord.h"

namespace grouper {

const std::string* DataRecord::FindItem(std::string_view name) const {
  auto found = items_.find(name);
  return found == items_.end() ? nullptr : &found->second;
}

std::string* DataRecord::FindItem(std::string_view name) {
  auto found = items_.find(name);
  return found == items_.end() ? nullptr : &found->second;
}

std::string& DataRecord::Item(std::string_view name) {
  auto found = items_.lower_bound(name);
  if (found == items_.end() || found->first != name) {
    found = items_.emplace_hint(found, std::string(name), std::string());
  }
  return found->second;
}

void DataRecord::SetItem(std::string_view name, std::string_view text) { Item(name) = text; }

void DataRecord::InsertItem(std::string_view name, std::string_view text) {
  auto found = items_.lower_bound(name);
  if (found == items_.end() || found->first != name) {
    items_.emplace_hint(found, std::string(name), std::string(text));
  }
}

const ItemList* DataRecord::FindList(std::string_view name) const {
  auto found = lists_.find(name);
  return found == lists_.end() ? nullptr : &found->second;
}

ItemList* DataRecord::FindList(std::string_view name) {
  auto found = lists_.find(name);
  return found == lists_.end() ? nullptr : &found->second;
}

ItemList& DataRecord::List(std::string_view name) {
  auto found = lists_.lower_bound(name);
  if (found == lists_.end() || found->first != name) {
    found = lists_.emplace_hint(found, std::string(name), ItemList());
  }
  return found->second;
}

}  // namespace grouper
