// The member name of every catalogued item as the response writes it: quoted and followed
// by its colon ("\"HRG\":"). Made once at compile time, so that the writer copies a name
// whole rather than looking for escapes in it.
#ifndef GROUPER_PROTOCOL_QUOTEDITEMNAMES_H_
#define GROUPER_PROTOCOL_QUOTEDITEMNAMES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/ItemCatalog.h"

namespace grouper {
namespace quoted_item_names {

// The bytes a name takes beyond its own: the two quotation marks and the colon.
constexpr std::size_t kFrame = 3;

constexpr std::size_t TotalBytes() {
  std::size_t total = 0;
  for (const ItemSpec& spec : kItemCatalog) total += spec.name.size() + kFrame;
  return total;
}

// Whether `name` is written as it stands between quotation marks: no character of it has
// an escape.
constexpr bool NeedsNoEscape(std::string_view name) {
  for (const char c : name) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

struct Table {
  std::array<char, TotalBytes()> bytes{};
  std::array<uint32_t, kItemCatalogSize + 1> starts{};  // of each id's name; then the end
};

constexpr Table Build() {
  Table table;
  std::size_t at = 0;
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    table.starts[id] = static_cast<uint32_t>(at);
    table.bytes[at++] = '"';
    for (const char c : kItemCatalog[id].name) table.bytes[at++] = c;
    table.bytes[at++] = '"';
    table.bytes[at++] = ':';
  }
  table.starts[kItemCatalogSize] = static_cast<uint32_t>(at);
  return table;
}

inline constexpr Table kTable = Build();

static_assert(
    [] {
      for (const ItemSpec& spec : kItemCatalog) {
        if (!NeedsNoEscape(spec.name)) return false;
      }
      return true;
    }(),
    "every catalogued name is written without escapes");

}  // namespace quoted_item_names

// REQUIRES: the id is one of the catalogue's.
inline std::string_view QuotedItemName(ItemId id) {
  const auto& table = quoted_item_names::kTable;
  return std::string_view(table.bytes.data() + table.starts[id],
                          table.starts[id + 1] - table.starts[id]);
}

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_QUOTEDITEMNAMES_H_
