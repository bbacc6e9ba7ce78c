// One spell's or one episode's grouped flag, errors, single text items and list items.
// Items are addressed by field name; single and list items of one name are separate.
//
// Items of the item catalogue are kept flat, found by their id in one step; the constants of
// records/ItemNames.h carry that id, so passing one of them is the fast way to any item. A
// name the catalogue lacks (a request member the plug-in does not know) is kept by name
// beside them and behaves in every way like a catalogued one, except that no response or
// schema ever shows it.
//
// A reference or pointer to an item's text or list, as Item, List or FindItem give it,
// stays valid while further items are added to the same record; it ends when the record
// is destroyed, assigned to or moved.
#ifndef GROUPER_RECORDS_DATARECORD_H_
#define GROUPER_RECORDS_DATARECORD_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/GroupingError.h"
#include "records/ItemCatalog.h"
#include "records/StableStore.h"

namespace grouper {

class TraceSink;

using ItemList = std::vector<std::string>;

class DataRecord {
 public:
  // Provided rather than defaulted, so that making a record never zeroes the room its
  // first items will take.
  DataRecord();
  DataRecord(const DataRecord& other);
  DataRecord& operator=(const DataRecord& other);
  DataRecord(DataRecord&&) noexcept = default;
  DataRecord& operator=(DataRecord&&) noexcept = default;
  ~DataRecord() = default;

  // The grouped flag: set by the mode when the record was grouped without error.
  bool grouped() const { return grouped_; }
  void set_grouped(bool grouped) { grouped_ = grouped; }

  // The single item's text, or null when absent. Never creates an item.
  const std::string* FindItem(std::string_view name) const;
  std::string* FindItem(std::string_view name);
  const std::string* FindItem(ItemName item) const { return FindItem(item.id); }
  std::string* FindItem(ItemName item) { return FindItem(item.id); }
  // REQUIRES for the ItemId forms: the id is one of the catalogue's.
  const std::string* FindItem(ItemId id) const;
  std::string* FindItem(ItemId id);

  // The single item's text; creates it with "" when absent.
  std::string& Item(std::string_view name);
  std::string& Item(ItemName item) { return Item(item.id); }
  std::string& Item(ItemId id);

  // Creates or overwrites the single item.
  void SetItem(std::string_view name, std::string_view text);
  void SetItem(ItemName item, std::string_view text) { SetItem(item.id, text); }
  void SetItem(ItemId id, std::string_view text);

  // Creates the single item with `text` only when absent; an existing text stays.
  void InsertItem(std::string_view name, std::string_view text);
  void InsertItem(ItemName item, std::string_view text) { InsertItem(item.id, text); }
  void InsertItem(ItemId id, std::string_view text);

  // The list item, or null when absent. Never creates an item.
  const ItemList* FindList(std::string_view name) const;
  ItemList* FindList(std::string_view name);
  const ItemList* FindList(ItemName item) const { return FindList(item.id); }
  ItemList* FindList(ItemName item) { return FindList(item.id); }
  const ItemList* FindList(ItemId id) const;
  ItemList* FindList(ItemId id);

  // The list item; creates it empty when absent.
  ItemList& List(std::string_view name);
  ItemList& List(ItemName item) { return List(item.id); }
  ItemList& List(ItemId id);

  // Appends an error to the error list.
  void AddError(GroupingError error) { errors_.push_back(std::move(error)); }

  // Removes every error whose message code is one of `codes`; the others keep their order.
  void RemoveErrors(std::span<const MessageCode> codes) {
    std::erase_if(errors_, [codes](const GroupingError& error) {
      return std::find(codes.begin(), codes.end(), error.code) != codes.end();
    });
  }

  const std::vector<GroupingError>& errors() const { return errors_; }

  // Where the steps report what they do to this record: null unless the request asked
  // for a trace. Not owned; a copy of the record is not traced, and a record assigned to
  // keeps its own sink.
  TraceSink* trace() const { return trace_; }
  void set_trace(TraceSink* sink) { trace_ = sink; }

  // The number of single items and of list items the record holds.
  std::size_t ItemCount() const;
  std::size_t ListCount() const;
  // The names of the single items and of the list items, in byte order.
  std::vector<std::string_view> ItemNames() const;
  std::vector<std::string_view> ListNames() const;

 private:
  // Position + 1 of each catalogued item in its store; 0 while the item is absent.
  using Positions = std::array<uint8_t, kItemCatalogSize>;
  static_assert(kItemCatalogSize < 255, "a position must fit the byte");

  // Items whose names the catalogue lacks, by name.
  struct NamedItems {
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, ItemList, std::less<>> lists;
  };
  NamedItems& Named();
  // Adds the absent catalogued single item `id` made from `text` (empty without), rather
  // than made empty and then overwritten. REQUIRES: the item is absent.
  template <typename... Text>
  std::string& AddItem(ItemId id, Text&&... text);
  // Overwrites the present catalogued single item `id`. REQUIRES: the item is present.
  void ReplaceItem(ItemId id, std::string_view text);

  bool grouped_ = false;               // written as "Success"
  std::vector<GroupingError> errors_;  // in the order they arose
  Positions textAt_{};                 // catalogued single items: where in texts_
  Positions listAt_{};                 // catalogued list items: where in lists_
  // Room inside the record for the items a grouped episode mostly holds (an admitted care
  // episode ends with 20 to 34 single items and 5 to 8 lists), so that few records need
  // more memory than their own.
  StableStore<std::string, 32> texts_;  // catalogued single items, in the order added
  StableStore<ItemList, 8> lists_;      // catalogued list items, in the order added
  std::unique_ptr<NamedItems> named_;   // null until an uncatalogued name is added
  TraceSink* trace_ = nullptr;          // not owned; null without a trace
};

// The accessors by id are the ones every step calls: defined here, so that they inline.
inline const std::string* DataRecord::FindItem(ItemId id) const {
  const uint8_t at = textAt_[id];
  return at == 0 ? nullptr : &texts_[at - 1];
}

inline std::string* DataRecord::FindItem(ItemId id) {
  const uint8_t at = textAt_[id];
  return at == 0 ? nullptr : &texts_[at - 1];
}

template <typename... Text>
std::string& DataRecord::AddItem(ItemId id, Text&&... text) {
  std::string& added = texts_.Append(std::forward<Text>(text)...);
  textAt_[id] = static_cast<uint8_t>(texts_.size());
  return added;
}

inline std::string& DataRecord::Item(ItemId id) {
  const uint8_t at = textAt_[id];
  return at != 0 ? texts_[at - 1] : AddItem(id);
}

// A request's reader sets each item once, mostly into a fresh record: adding it is the
// path taken in line.
inline void DataRecord::SetItem(ItemId id, std::string_view text) {
  if (textAt_[id] == 0) {
    AddItem(id, text);
  } else {
    ReplaceItem(id, text);
  }
}

inline void DataRecord::InsertItem(ItemId id, std::string_view text) {
  if (textAt_[id] == 0) AddItem(id, text);
}

inline const ItemList* DataRecord::FindList(ItemId id) const {
  const uint8_t at = listAt_[id];
  return at == 0 ? nullptr : &lists_[at - 1];
}

inline ItemList* DataRecord::FindList(ItemId id) {
  const uint8_t at = listAt_[id];
  return at == 0 ? nullptr : &lists_[at - 1];
}

inline ItemList& DataRecord::List(ItemId id) {
  uint8_t& at = listAt_[id];
  if (at != 0) return lists_[at - 1];
  ItemList& added = lists_.Append();
  at = static_cast<uint8_t>(lists_.size());
  return added;
}

}  // namespace grouper

#endif  // GROUPER_RECORDS_DATARECORD_H_
