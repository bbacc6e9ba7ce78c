// The tests that rule conditions apply to the values of one list item of a record:
// positional membership, sums of list values, the nested test, and the values after the
// code that triggered an evaluation. Positions given as from/to count from 1.
#ifndef GROUPER_RULES_LISTITEMTESTS_H_
#define GROUPER_RULES_LISTITEMTESTS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/ReferenceTypes.h"
#include "rules/ListLookup.h"
#include "rules/ListScanIndex.h"

namespace grouper {

// The value of `code` in `list`; nullopt when the code is not in it or there is no list.
std::optional<int32_t> ListValue(const CodeList* list, std::string_view code);

// True when `code` is in one of `lists` (null entries hold nothing).
bool InAnyList(std::span<const CodeList* const> lists, std::string_view code);

// True when a value at a position from `from` to `to` is in `list`.
bool AnyInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list);

// As AnyInRange, looking the list's codes up in the one of `scans` that indexes `values`
// when that is quicker.
bool AnyInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list,
                std::span<const ListScanIndex> scans);

// As AnyInRange, except that the first listed value in range is passed over when it is
// `dgvp`: holds with two or more listed values in range, or one that is not `dgvp`.
bool AnyInRangePassingOver(const ItemList& values, int32_t from, int32_t to, const ListLookup& list,
                           std::string_view dgvp);

// The sum of the list values of the values in range; values not in the list add 0, and
// a value occurring twice counts twice.
int64_t SumInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list);

// The sum of the list values of the distinct values in range.
int64_t SumOfDistinctInRange(const ItemList& values, int32_t from, int32_t to,
                             const ListLookup& list);

// What the nested test needs besides the values.
struct NestedTestSpec {
  int32_t from;                                 // first position tested
  int32_t to;                                   // last position tested
  int32_t depth;                                // the number of distinct levels a nest must collect
  const CodeList* levels;                       // code -> level; not owned
  std::span<const CodeList* const> qualifiers;  // codes that may continue a nest; not owned
  std::optional<std::string_view> dgvp;         // passed over once outside a nest, when set
};

// True when one nest (a level-1 code followed through qualifier codes and empty values)
// collects `depth` distinct levels of at most `depth`, within the range.
bool NestedTest(const ItemList& values, const NestedTestSpec& spec);

// The values at 0-based positions after `gate`; all of them for a negative gate.
std::span<const std::string> ValuesAfter(const ItemList& values, int64_t gate);

}  // namespace grouper

#endif  // GROUPER_RULES_LISTITEMTESTS_H_
