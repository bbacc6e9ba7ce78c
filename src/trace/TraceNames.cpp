/*
 * Maps the addresses of reference data objects back to their names, which Index collects in one
 * walk over the data and the other methods look up. Keys are addresses and values are views, so
 * both hold only while that data stays in place.
 */
#include "trace/TraceNames.h"

namespace grouper {
namespace {

// A null pointer is never indexed, so it gets `none` like any other unknown address.
template <typename Map>
auto FoundOr(const Map& map, const void* key, typename Map::mapped_type none) {
  const auto found = map.find(key);
  return found == map.end() ? none : found->second;
}

}  // namespace

void TraceNames::Clear() {
  rules_.clear();
  lists_.clear();
  tables_.clear();
  entries_.clear();
}

void TraceNames::Index(const ReferenceData& data) {
  Clear();
  // The loops bind by reference because the address of a copy would never match later.
  for (const auto& [name, rule] : data.rules()) rules_.emplace(&rule, name);
  for (const auto& [name, list] : data.lists()) lists_.emplace(&list, name);
  for (const auto& [grouping, fields] : data.triggers()) {
    for (const auto& [field, table] : fields) {
      tables_.emplace(&table, TriggerPlace{grouping, field, {}});
      for (const auto& [key, entry] : table) {
        entries_.emplace(&entry, TriggerPlace{grouping, field, key});
      }
    }
  }
}

std::string_view TraceNames::RuleName(const Rule* rule) const {
  return FoundOr(rules_, rule, std::string_view());
}

std::string_view TraceNames::ListName(const CodeList* list) const {
  return FoundOr(lists_, list, std::string_view());
}

TriggerPlace TraceNames::TablePlace(const TriggerTable* table) const {
  return FoundOr(tables_, table, TriggerPlace{});
}

TriggerPlace TraceNames::EntryPlace(const TriggerEntry* entry) const {
  return FoundOr(entries_, entry, TriggerPlace{});
}

}  // namespace grouper
