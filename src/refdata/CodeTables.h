// The tables of codes that grouping and the input checks look up most: the code lists
// (code -> value) and the validation lists (accepted codes). Each keeps its codes by text;
// once loaded (Seal) codes of up to seven bytes are also found in a compact form
// (refdata/SealedCodes.h), which is probed without hashing or comparing text.
#ifndef GROUPER_REFDATA_CODETABLES_H_
#define GROUPER_REFDATA_CODETABLES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/TextKey.h"
#include "refdata/PackedCodeTable.h"
#include "refdata/SealedCodes.h"

namespace grouper {

// A code list: code -> integer value (membership, level, amount or rank, by use).
class CodeList : public TextFlatMap<int32_t> {
 public:
  using TextFlatMap<int32_t>::TextFlatMap;

  // The value of `code`; nullopt when the list lacks it.
  std::optional<int32_t> Value(std::string_view code) const {
    return sealed_.Lookup(code, size(), std::identity(), [&] { return ValueByText(code); });
  }
  // The same for a code held in a string, which packs faster.
  std::optional<int32_t> Value(const std::string& code) const {
    return sealed_.Lookup(code, size(), std::identity(), [&] { return ValueByText(code); });
  }
  std::optional<int32_t> Value(const char* code) const { return Value(std::string_view(code)); }
  // As Value, for a code the list most likely holds (a coded procedure's rank in the
  // procedure hierarchy): the filter that turns absent codes away is passed over.
  std::optional<int32_t> HeldValue(const std::string& code) const {
    return sealed_.LookupHeld(code, size(), std::identity(), [&] { return ValueByText(code); });
  }

  // Asks the processor to fetch what a Value of `code` will read first; changes nothing.
  // Looking several codes up goes quicker when each is fetched ahead.
  void Prefetch(const std::string& code) const { sealed_.Prefetch(code, size()); }
  // The same for a HeldValue.
  void PrefetchHeld(const std::string& code) const { sealed_.PrefetchHeld(code, size()); }

  // Every code of the list packed, when the list is sealed, unchanged since and all its
  // codes pack; null otherwise.
  const std::vector<uint64_t>* PackedCodes() const { return sealed_.codes(size()); }

  // The lookup fields of the compact form, when the list is sealed, unchanged since and all
  // its codes pack; empty otherwise. A code the view lacks is not in the list. Valid until
  // the list changes or goes.
  PackedCodeView PackedView() const { return sealed_.view(size()); }

  // Builds the compact form of the codes held now, which Value uses from then on.
  // Changing the codes afterwards must be followed by another Seal; until then Value
  // looks codes up by text whenever the number of codes differs from the sealed one.
  void Seal() {
    sealed_.Seal(*this, [](const auto& entry) { return entry.second; });
  }
  // The same with the slots of the compact form in `room` (SlotRegion), which then must
  // outlive the list's lookups or its next Seal. REQUIRES: room.size() is SealSlotCount().
  void SealInto(std::span<PackedCodeSlot> room) {
    sealed_.SealInto(
        *this, [](const auto& entry) { return entry.second; }, room);
  }
  // The slots a Seal of the codes held now makes.
  std::size_t SealSlotCount() const { return PackedCodeTable::SlotsFor(size()); }

  // The slots of the compact form.
  std::size_t PackedSlotCount() const { return sealed_.slotCount(); }

 private:
  std::optional<int32_t> ValueByText(std::string_view code) const;

  SealedCodes sealed_;  // beside the map's own fields, which a lookup reads with it
};

// A validation list: the set of accepted codes.
class ValidationList : public TextFlatSet {
 public:
  using TextFlatSet::TextFlatSet;

  // True when `code` is accepted.
  bool contains(std::string_view code) const {  // NOLINT: the set's own name for the test
    return sealed_.Lookup(code, size(), Held, [&] { return find(code) != end(); });
  }
  // The same for a code held in a string, which packs faster.
  bool contains(const std::string& code) const {  // NOLINT: as above
    return sealed_.Lookup(code, size(), Held, [&] { return find(code) != end(); });
  }
  bool contains(const char* code) const {  // NOLINT: as above
    return contains(std::string_view(code));
  }

  // As CodeList's.
  void Prefetch(const std::string& code) const { sealed_.Prefetch(code, size()); }
  PackedCodeView PackedView() const { return sealed_.view(size()); }
  void Seal() {
    sealed_.Seal(*this, [](const std::string&) { return 0; });
  }
  void SealInto(std::span<PackedCodeSlot> room) {
    sealed_.SealInto(
        *this, [](const std::string&) { return 0; }, room);
  }
  std::size_t SealSlotCount() const { return PackedCodeTable::SlotsFor(size()); }
  std::size_t PackedSlotCount() const { return sealed_.slotCount(); }

 private:
  static bool Held(std::optional<int32_t> value) { return value.has_value(); }

  SealedCodes sealed_;  // as CodeList's
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_CODETABLES_H_
