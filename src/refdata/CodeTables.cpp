#include "refdata/CodeTables.h"

namespace grouper {

std::optional<int32_t> CodeList::ValueByText(std::string_view code) const {
  const auto found = find(code);
  if (found == end()) return std::nullopt;
  return found->second;
}

void CodeList::Seal() {
  packed_ = PackedCodeTable(size());
  allPacked_ = true;
  for (const auto& [code, value] : *this) {
    if (const std::optional<uint64_t> word = PackCode(code)) {
      packed_.Add(*word, value);
    } else {
      allPacked_ = false;
    }
  }
  sealedSize_ = size();
}

void ValidationList::Seal() {
  packed_ = PackedCodeTable(size());
  allPacked_ = true;
  for (const std::string& code : *this) {
    if (const std::optional<uint64_t> word = PackCode(code)) {
      packed_.Add(*word, 0);
    } else {
      allPacked_ = false;
    }
  }
  sealedSize_ = size();
}

}  // namespace grouper
