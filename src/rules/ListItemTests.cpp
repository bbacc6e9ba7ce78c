#include "rules/ListItemTests.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>

namespace grouper {
namespace {

// Calls `visit` with each value whose 1-based position is in [from, to], in order, until
// `visit` returns true. True when it did. Positions are 64-bit, so `to` may be INT32_MAX.
template <typename Visit>
bool VisitInRange(const ItemList& values, int32_t from, int32_t to, Visit visit) {
  int64_t position = 0;
  for (const std::string& value : values) {
    ++position;
    if (position > to) return false;
    if (position >= from && visit(value)) return true;
  }
  return false;
}

// At most this many values of a range are fetched ahead of their lookups.
constexpr int64_t kPrefetched = 16;

// Asks for the first values in range to be fetched ahead from `list`, so that their
// lookups wait for memory once rather than one after the other.
void PrefetchInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list) {
  const int64_t last = std::min<int64_t>(to, static_cast<int64_t>(from) + kPrefetched - 1);
  VisitInRange(values, from, static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX)),
               [&](const std::string& value) {
                 list.Prefetch(value);
                 return false;
               });
}

}  // namespace

std::optional<int32_t> ListValue(const CodeList* list, std::string_view code) {
  if (list == nullptr) return std::nullopt;
  return list->Value(code);
}

bool InAnyList(std::span<const CodeList* const> lists, std::string_view code) {
  for (const CodeList* list : lists) {
    if (ListValue(list, code)) return true;
  }
  return false;
}

bool AnyInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list) {
  PrefetchInRange(values, from, to, list);
  return VisitInRange(values, from, to,
                      [&](const std::string& value) { return list.Value(value).has_value(); });
}

bool AnyInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list,
                std::span<const ListScanIndex> scans) {
  if (list.list() != nullptr) {
    for (const ListScanIndex& scan : scans) {
      if (!scan.Indexes(values)) continue;
      if (const std::optional<bool> found = scan.AnyInRange(from, to, *list.list())) {
        return *found;
      }
      break;
    }
  }
  return AnyInRange(values, from, to, list);
}

bool AnyInRangePassingOver(const ItemList& values, int32_t from, int32_t to, const ListLookup& list,
                           std::string_view dgvp) {
  PrefetchInRange(values, from, to, list);
  bool passedOver = false;
  return VisitInRange(values, from, to, [&](const std::string& value) {
    if (!list.Value(value)) return false;
    if (passedOver || value != dgvp) return true;
    passedOver = true;
    return false;
  });
}

int64_t SumInRange(const ItemList& values, int32_t from, int32_t to, const ListLookup& list) {
  PrefetchInRange(values, from, to, list);
  int64_t sum = 0;
  VisitInRange(values, from, to, [&](const std::string& value) {
    sum += list.Value(value).value_or(0);
    return false;
  });
  return sum;
}

int64_t SumOfDistinctInRange(const ItemList& values, int32_t from, int32_t to,
                             const ListLookup& list) {
  std::set<std::string_view> distinct;
  VisitInRange(values, from, to, [&](const std::string& value) {
    distinct.insert(value);
    return false;
  });
  int64_t sum = 0;
  for (std::string_view value : distinct) sum += list.Value(value).value_or(0);
  return sum;
}

bool NestedTest(const ItemList& values, const NestedTestSpec& spec) {
  std::set<int32_t> levels;  // the distinct levels of the current nest
  bool inNest = false;
  bool passDgvp = spec.dgvp.has_value();
  const auto depth = static_cast<std::size_t>(spec.depth < 0 ? 0 : spec.depth);
  return VisitInRange(values, spec.from, spec.to, [&](const std::string& value) {
    if (inNest) {
      const std::optional<int32_t> level = ListValue(spec.levels, value);
      if (!value.empty() && !InAnyList(spec.qualifiers, value)) {
        // A code that does not qualify the one before it ends the nest.
        levels.clear();
        inNest = false;
      } else if (level && *level <= spec.depth) {
        // A repeated level ends the nest; the same value may start the next one.
        if (!levels.insert(*level).second) {
          levels.clear();
          inNest = false;
        }
      }
    }
    if (!inNest) {
      if (passDgvp && value == *spec.dgvp) {
        passDgvp = false;
        return false;
      }
      if (ListValue(spec.levels, value) == 1) {
        levels.insert(1);
        inNest = true;
      }
    }
    return levels.size() >= depth;
  });
}

std::span<const std::string> ValuesAfter(const ItemList& values, int64_t gate) {
  const auto size = static_cast<int64_t>(values.size());
  const int64_t first = gate < 0 ? 0 : (gate >= size ? size : gate + 1);
  return std::span<const std::string>(values).subspan(static_cast<std::size_t>(first));
}

}  // namespace grouper
