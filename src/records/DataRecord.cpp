/*
 * Holds the by-name half of a record's item access, together with copying, counting and listing.
 * Each by-name call asks the catalogue first: a known name goes on to the accessor by id, and only
 * an unknown one reaches the maps in `named_`. That order keeps every name in one place, which the
 * counts and name lists rely on. The position arrays and the stores belong together, since a
 * position byte of 1 means the first element of its store and 0 means absent.
 */
#include "records/DataRecord.h"

#include <algorithm>
#include <optional>

namespace grouper {
namespace {

// Works for const and mutable maps alike, as the returned pointer takes its constness from `Map`.
// A null map means that no uncatalogued name was ever added, and reads as not found.
template <typename Map>
auto* FindIn(Map* map, std::string_view name) {
  using Value = decltype(&map->begin()->second);
  // The cast gives each return the same type, which the deduced return type requires.
  if (map == nullptr) return static_cast<Value>(nullptr);
  auto found = map->find(name);
  return found == map->end() ? static_cast<Value>(nullptr) : &found->second;
}

// The lower bound serves as both the test and the insertion hint, so the tree is searched once and
// a key string is made only for an absent name.
template <typename Map>
auto& CreateIn(Map& map, std::string_view name) {
  auto found = map.lower_bound(name);
  if (found == map.end() || found->first != name) {
    found = map.emplace_hint(found, std::string(name), typename Map::mapped_type());
  }
  return found->second;
}

// Appends the names of the catalogued items present in `positions` and those of `named`,
// then sorts them by their bytes.
template <typename Map>
std::vector<std::string_view> SortedNames(const std::array<uint8_t, kItemCatalogSize>& positions,
                                          const Map* named) {
  // The views point at catalogue names and map keys, not at copies, so those from the map must not
  // outlive the record's named items.
  std::vector<std::string_view> names;
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    if (positions[id] != 0) names.push_back(kItemCatalog[id].name);
  }
  if (named != nullptr) {
    for (const auto& entry : *named) names.push_back(entry.first);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

DataRecord::DataRecord() {}  // NOLINT: see the header

// `named_` is copied in depth, so the two records share no items. `trace_` is not in the list and
// so starts as null: a copy is not traced.
DataRecord::DataRecord(const DataRecord& other)
    : grouped_(other.grouped_),
      errors_(other.errors_),
      textAt_(other.textAt_),
      listAt_(other.listAt_),
      texts_(other.texts_),
      lists_(other.lists_),
      named_(other.named_ != nullptr ? std::make_unique<NamedItems>(*other.named_) : nullptr) {}

// The copy is made in full before this record changes, so an exception while copying leaves it as
// it was. The move then brings over the copy's null sink, which is why the own sink is saved first
// and put back.
DataRecord& DataRecord::operator=(const DataRecord& other) {
  if (this != &other) {
    TraceSink* const sink = trace_;
    DataRecord copy(other);
    *this = std::move(copy);
    trace_ = sink;
  }
  return *this;
}

// Only the calls that may add an item come here; the finding ones test `named_` themselves, so a
// lookup never allocates.
DataRecord::NamedItems& DataRecord::Named() {
  if (named_ == nullptr) named_ = std::make_unique<NamedItems>();
  return *named_;
}

// Out of line: inlined into its callers, the assignment draws a false overlap warning from
// some compilers.
void DataRecord::ReplaceItem(ItemId id, std::string_view text) { texts_[textAt_[id] - 1] = text; }

void DataRecord::SetItem(std::string_view name, std::string_view text) { Item(name) = text; }

const std::string* DataRecord::FindItem(std::string_view name) const {
  if (const std::optional<ItemId> id = FindItemId(name)) return FindItem(*id);
  return FindIn(named_ != nullptr ? &named_->texts : nullptr, name);
}

std::string* DataRecord::FindItem(std::string_view name) {
  if (const std::optional<ItemId> id = FindItemId(name)) return FindItem(*id);
  return FindIn(named_ != nullptr ? &named_->texts : nullptr, name);
}

std::string& DataRecord::Item(std::string_view name) {
  if (const std::optional<ItemId> id = FindItemId(name)) return Item(*id);
  return CreateIn(Named().texts, name);
}

// The text is used only if the name is absent: inserting "B" over an existing "A" leaves "A".
void DataRecord::InsertItem(std::string_view name, std::string_view text) {
  if (const std::optional<ItemId> id = FindItemId(name)) return InsertItem(*id, text);
  auto& texts = Named().texts;
  auto found = texts.lower_bound(name);
  if (found == texts.end() || found->first != name) {
    texts.emplace_hint(found, std::string(name), std::string(text));
  }
}

const ItemList* DataRecord::FindList(std::string_view name) const {
  if (const std::optional<ItemId> id = FindItemId(name)) return FindList(*id);
  return FindIn(named_ != nullptr ? &named_->lists : nullptr, name);
}

ItemList* DataRecord::FindList(std::string_view name) {
  if (const std::optional<ItemId> id = FindItemId(name)) return FindList(*id);
  return FindIn(named_ != nullptr ? &named_->lists : nullptr, name);
}

ItemList& DataRecord::List(std::string_view name) {
  if (const std::optional<ItemId> id = FindItemId(name)) return List(*id);
  return CreateIn(Named().lists, name);
}

// Adds the two disjoint groups: 20 catalogued texts and 2 named ones give 22.
std::size_t DataRecord::ItemCount() const {
  return texts_.size() + (named_ != nullptr ? named_->texts.size() : 0);
}

std::size_t DataRecord::ListCount() const {
  return lists_.size() + (named_ != nullptr ? named_->lists.size() : 0);
}

// No name appears twice, because a catalogued name never enters `named_`.
std::vector<std::string_view> DataRecord::ItemNames() const {
  return SortedNames(textAt_, named_ != nullptr ? &named_->texts : nullptr);
}

std::vector<std::string_view> DataRecord::ListNames() const {
  return SortedNames(listAt_, named_ != nullptr ? &named_->lists : nullptr);
}

}  // namespace grouper
