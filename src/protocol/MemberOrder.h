// The catalogue ids of the members of the last episode read, by position: the episodes of
// one request mostly name their members in the same order, so each member of the next is
// matched by one comparison with the name expected there rather than looked up.
#ifndef GROUPER_PROTOCOL_MEMBERORDER_H_
#define GROUPER_PROTOCOL_MEMBERORDER_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "records/ItemCatalog.h"
#include "records/TextKey.h"

namespace grouper {

class MemberOrder {
 public:
  // The catalogue id of `name`, the member at `position` of an episode (kNoItemId when
  // the catalogue lacks it); remembered as the id expected at that position next time.
  ItemId IdOf(std::string_view name, std::size_t position) {
    if (position >= kRemembered) return ItemIdOrNone(name);
    ItemId& expected = expected_[position];
    if (expected != kNoItemId && SameText(SpecOf(expected).name, name)) return expected;
    expected = ItemIdOrNone(name);
    return expected;
  }

 private:
  // More members than an episode of any mode has.
  static constexpr std::size_t kRemembered = 64;

  std::array<ItemId, kRemembered> expected_ = Unknown();

  static constexpr std::array<ItemId, kRemembered> Unknown() {
    std::array<ItemId, kRemembered> ids{};
    ids.fill(kNoItemId);
    return ids;
  }
};

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_MEMBERORDER_H_
