// The compact form of a code table's codes as they stood at its last Seal: their packed
// table, whether every code packed, and how many codes there were. A code list and a
// validation list each hold one beside their codes by text and ask it first. It answers
// while the table still has the sealed number of codes, and leaves a code it cannot
// decide to the lookup by text.
#ifndef GROUPER_REFDATA_SEALEDCODES_H_
#define GROUPER_REFDATA_SEALEDCODES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/PackedCodeTable.h"

namespace grouper {

class SealedCodes {
 public:
  // Packs the codes of `table`, each with the value `valueOf` gives its element,
  // replacing the form of an earlier Seal.
  template <typename Table, typename ValueOf>
  void Seal(const Table& table, ValueOf valueOf) {
    packed_ = PackedCodeTable(table.size());
    Fill(table, valueOf, [this](uint64_t word, int32_t value) { packed_.Add(word, value); });
  }
  // The same with the packed table's slots in `room` (SlotRegion), which then must outlive
  // the lookups or the next Seal. REQUIRES: room.size() == PackedCodeTable::SlotsFor of the
  // table's size.
  template <typename Table, typename ValueOf>
  void SealInto(const Table& table, ValueOf valueOf, std::span<PackedCodeSlot> room) {
    packed_ = PackedCodeTable(table.size(), room);
    Fill(table, valueOf, [this](uint64_t word, int32_t value) { packed_.AddToRoom(word, value); });
  }

  // Looks `code` (a std::string_view, or a std::string, which packs faster) up in a
  // table that has `size` codes now: `found` of the code's value in the compact form
  // (nullopt when the table lacks it) when the form decides, else `byText()`, which looks
  // the code up by its text.
  template <typename Code, typename Found, typename ByText>
  auto Lookup(const Code& code, std::size_t size, Found found, ByText byText) const {
    return LookupWith(code, size, found, byText,
                      [this](uint64_t word) { return packed_.Find(word); });
  }
  // As Lookup, for a code the table most likely holds: the compact form's filter, which
  // turns most absent codes away, is passed over.
  template <typename Code, typename Found, typename ByText>
  auto LookupHeld(const Code& code, std::size_t size, Found found, ByText byText) const {
    return LookupWith(code, size, found, byText,
                      [this](uint64_t word) { return packed_.view().FindPresent(word); });
  }

  // Asks the processor to fetch what a Lookup of `code` will read first; changes nothing.
  void Prefetch(const std::string& code, std::size_t size) const {
    if (!current(size)) return;
    if (const std::optional<uint64_t> word = PackStoredCode(code)) packed_.Prefetch(*word);
  }
  // The same for a LookupHeld.
  void PrefetchHeld(const std::string& code, std::size_t size) const {
    if (!current(size)) return;
    if (const std::optional<uint64_t> word = PackStoredCode(code)) {
      packed_.view().PrefetchPresent(*word);
    }
  }

  // Every code packed, when the form is current for `size` codes and they all packed;
  // null otherwise.
  const std::vector<uint64_t>* codes(std::size_t size) const {
    return current(size) && allPacked_ ? &packed_.words() : nullptr;
  }
  // The lookup fields of the packed table under the same condition; empty otherwise.
  PackedCodeView view(std::size_t size) const {
    return current(size) && allPacked_ ? packed_.view() : PackedCodeView();
  }

  // The packed table's slots.
  std::size_t slotCount() const { return packed_.slotCount(); }

 private:
  // Adds every code of `table` that packs through `add`, and notes whether all did.
  template <typename Table, typename ValueOf, typename Add>
  void Fill(const Table& table, ValueOf valueOf, Add add) {
    allPacked_ = true;
    for (const auto& element : table) {
      if (const std::optional<uint64_t> word = PackCode(CodeOf(element))) {
        add(*word, valueOf(element));
      } else {
        allPacked_ = false;
      }
    }
    sealedSize_ = table.size();
  }

  template <typename Code, typename Found, typename ByText, typename Find>
  auto LookupWith(const Code& code, std::size_t size, Found found, ByText byText, Find find) const {
    if (current(size)) {
      if (const std::optional<uint64_t> word = Pack(code)) return found(find(*word));
      // A code too long to pack is in no table all of whose codes packed.
      if (allPacked_) return found(std::optional<int32_t>());
    }
    return byText();
  }

  static std::optional<uint64_t> Pack(std::string_view code) { return PackCode(code); }
  static std::optional<uint64_t> Pack(const std::string& code) { return PackStoredCode(code); }
  static std::string_view CodeOf(const std::string& code) { return code; }
  template <typename Pair>
  static std::string_view CodeOf(const Pair& element) {
    return element.first;
  }

  bool current(std::size_t size) const { return sealedSize_ == size; }

  // What a lookup reads comes first, beside the fields of the table that holds the form.
  std::size_t sealedSize_ = kNotSealed;  // the table's number of codes at the last Seal
  bool allPacked_ = false;               // no code was too long to pack
  PackedCodeTable packed_;               // the codes that pack

  static constexpr std::size_t kNotSealed = static_cast<std::size_t>(-1);
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_SEALEDCODES_H_
