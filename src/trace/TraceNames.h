// The names a grouping trace gives the reference data it met: a rule, a list, a trigger
// table and a trigger entry are reached through pointers while grouping, and this index
// turns each pointer back into the name the data files gave it. Built once per load.
#ifndef GROUPER_TRACE_TRACENAMES_H_
#define GROUPER_TRACE_TRACENAMES_H_

#include <boost/unordered/unordered_flat_map.hpp>
#include <string_view>

#include "refdata/ReferenceData.h"

namespace grouper {

// Where a trigger table or entry lives: its grouping, its trigger field and, for an
// entry, its trigger value.
struct TriggerPlace {
  std::string_view grouping;
  std::string_view field;
  std::string_view key;  // "" for a table
};

class TraceNames {
 public:
  TraceNames() = default;
  TraceNames(const TraceNames&) = delete;
  TraceNames& operator=(const TraceNames&) = delete;

  // Indexes every rule, list, trigger table and trigger entry of `data`, replacing what an
  // earlier call indexed. REQUIRES: `data` is not reloaded while the names are used.
  void Index(const ReferenceData& data);
  // Forgets everything indexed.
  void Clear();

  // The rule's name; "" for a rule the index lacks.
  std::string_view RuleName(const Rule* rule) const;
  // The list's name; "" for a list the index lacks.
  std::string_view ListName(const CodeList* list) const;
  // Where the table or entry lives; all "" for one the index lacks.
  TriggerPlace TablePlace(const TriggerTable* table) const;
  TriggerPlace EntryPlace(const TriggerEntry* entry) const;

 private:
  boost::unordered_flat_map<const void*, std::string_view> rules_;
  boost::unordered_flat_map<const void*, std::string_view> lists_;
  boost::unordered_flat_map<const void*, TriggerPlace> tables_;
  boost::unordered_flat_map<const void*, TriggerPlace> entries_;
};

}  // namespace grouper

#endif  // GROUPER_TRACE_TRACENAMES_H_
