// An open-addressed table of packed codes (PackCode) with an integer value each: the
// compact form in which loaded code lists and validation lists are looked up. Each key
// lies beside its value in one array of slots at most half full, so a lookup is a
// multiply, a shift and usually one or two probes of neighbouring slots, which a found
// code's value shares. A small filter in front of the slots turns most codes the table
// lacks (most codes a rule tests) away without reading a slot.
#ifndef GROUPER_REFDATA_PACKEDCODETABLE_H_
#define GROUPER_REFDATA_PACKEDCODETABLE_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grouper {

// The most bytes a code may have to be packed.
inline constexpr std::size_t kPackedCodeBytes = 7;

// `code` as one word: its bytes from the lowest byte up, its length in the top byte; two
// codes pack to the same word only when they are equal. nullopt for a longer code.
inline std::optional<uint64_t> PackCode(std::string_view code) {
  if (code.size() > kPackedCodeBytes) return std::nullopt;
  uint64_t word = static_cast<uint64_t>(code.size()) << 56;
  for (std::size_t i = 0; i < code.size(); ++i) {
    word |= static_cast<uint64_t>(static_cast<unsigned char>(code[i])) << (8 * i);
  }
  return word;
}

// As PackCode for a code held in a std::string, whose storage usually has room for at least
// fifteen bytes and the terminator: its first eight bytes are read at once and those beyond
// its size masked off, instead of being gathered one by one. A string with less room
// (no library we build with has one) is gathered byte by byte.
inline std::optional<uint64_t> PackStoredCode(const std::string& code) {
  if constexpr (std::endian::native == std::endian::little) {
    if (code.size() > kPackedCodeBytes) return std::nullopt;
    if (code.capacity() < sizeof(uint64_t)) return PackCode(code);
    uint64_t bytes = 0;
    std::memcpy(&bytes, code.data(), sizeof bytes);
    const uint64_t kept = (uint64_t{1} << (8 * code.size())) - 1;
    return (bytes & kept) | (static_cast<uint64_t>(code.size()) << 56);
  } else {
    return PackCode(code);
  }
}

// A packed code's bits mixed by a multiply, so that its top bits spread codes that differ
// anywhere: the hash a packed table takes its slot from, as many top bits as it has slots.
inline constexpr uint64_t MixPackedCode(uint64_t word) { return word * 0x9E3779B97F4A7C15ULL; }

// One slot of a packed table: a code and its value.
struct PackedCodeSlot {
  uint64_t key;   // kEmptyPackedSlot where no code is
  int32_t value;  // the key's
};

// No packed code has a length of 0xFF in its top byte.
inline constexpr uint64_t kEmptyPackedSlot = ~uint64_t{0};

// The membership filter of a packed table: a word of 64 bits for every eight slots (one
// at least), in which each code sets two bits of the word of its first slot. A code whose
// two bits are not both set is not in the table; one whose bits are set is looked for in
// the slots. The filter is a sixteenth of the slots' size, so the filters of the lists a
// grouping reads stay in cache where their slots cannot.
struct PackedCodeFilter {
  static constexpr unsigned kSlotsPerWordLog2 = 3;

  static std::size_t WordsFor(std::size_t slots) {
    return std::max<std::size_t>(1, slots >> kSlotsPerWordLog2);
  }
  static std::size_t WordOf(std::size_t slot) { return slot >> kSlotsPerWordLog2; }
  // The two bits of a code whose mixed bits are `mixed` in a table whose slot is taken
  // from the bits from `shift` up: the twelve bits below the slot's choose them.
  // REQUIRES: shift >= 12, which a table of at most 2^52 slots has.
  static uint64_t BitsOf(uint64_t mixed, uint32_t shift) {
    return (uint64_t{1} << ((mixed >> (shift - 6)) & 63)) |
           (uint64_t{1} << ((mixed >> (shift - 12)) & 63));
  }
};

// What a lookup in a packed table reads besides the slots: held where lookups are made
// (a loaded rule condition holds its list's), it finds codes without reading the table or
// the list that holds it. Valid while the table is unchanged. An empty view has no table.
class PackedCodeView {
 public:
  PackedCodeView() = default;

  bool empty() const { return slots_ == nullptr; }

  // The value of `word`, or nullopt when the table lacks it (or the view is empty).
  std::optional<int32_t> Find(uint64_t word) const {
    if (slots_ == nullptr) return std::nullopt;
    const uint64_t mixed = MixPackedCode(word);
    const std::size_t first = SlotOfMixed(mixed);
    const uint64_t bits = PackedCodeFilter::BitsOf(mixed, shift_);
    if ((filter_[PackedCodeFilter::WordOf(first)] & bits) != bits) return std::nullopt;
    return Probe(first, word);
  }

  // As Find, without the filter: for lookups that mostly find their code (a validation
  // list's), which the filter would let through after a read of its own.
  std::optional<int32_t> FindPresent(uint64_t word) const {
    if (slots_ == nullptr) return std::nullopt;
    return Probe(SlotOf(word), word);
  }
  // Asks the processor to fetch the slot where a FindPresent of `word` begins.
  void PrefetchPresent(uint64_t word) const {
#if defined(__GNUC__) || defined(__clang__)
    if (slots_ != nullptr) __builtin_prefetch(&slots_[SlotOf(word)]);
#else
    static_cast<void>(word);
#endif
  }

  // Asks the processor to fetch the filter word that a Find of `word` reads first (its
  // slot is read only when the filter lets the code through). Changes nothing.
  void Prefetch(uint64_t word) const {
#if defined(__GNUC__) || defined(__clang__)
    if (slots_ != nullptr) __builtin_prefetch(&filter_[PackedCodeFilter::WordOf(SlotOf(word))]);
#else
    static_cast<void>(word);
#endif
  }

 private:
  // The value of `word` from its slots, probed from `first` on; nullopt at an empty slot.
  std::optional<int32_t> Probe(std::size_t first, uint64_t word) const {
    for (std::size_t at = first;; at = (at + 1) & mask_) {
      if (slots_[at].key == word) return slots_[at].value;
      if (slots_[at].key == kEmptyPackedSlot) return std::nullopt;
    }
  }

  friend class PackedCodeTable;

  PackedCodeView(const PackedCodeSlot* slots, const uint64_t* filter, uint32_t mask, uint32_t shift)
      : slots_(slots), filter_(filter), mask_(mask), shift_(shift) {}

  std::size_t SlotOf(uint64_t word) const { return SlotOfMixed(MixPackedCode(word)); }
  // The first slot of a code whose mixed bits (MixPackedCode) are `mixed`.
  std::size_t SlotOfMixed(uint64_t mixed) const {
    return static_cast<std::size_t>(mixed >> shift_) & mask_;
  }

  const PackedCodeSlot* slots_ = nullptr;  // not owned
  const uint64_t* filter_ = nullptr;       // not owned; PackedCodeFilter::WordsFor(slots)
  uint32_t mask_ = 0;                      // slots - 1
  uint32_t shift_ = 63;                    // 64 - log2(slots)
};

class PackedCodeTable {
 public:
  // An empty table for `count` codes at most.
  explicit PackedCodeTable(std::size_t count = 0);
  // The same in `room`, which the table looks codes up in without owning it, as after
  // MoveSlotsInto; filled by AddToRoom. REQUIRES: room.size() == SlotsFor(count), and
  // `room` outlives the table's lookups, or the table changes (Add) or is assigned first.
  PackedCodeTable(std::size_t count, std::span<PackedCodeSlot> room);

  // The number of slots of a table for `count` codes: the least power of two that keeps
  // it at most half full, or none for no codes.
  static std::size_t SlotsFor(std::size_t count);

  // A copy holds its own slots, wherever the original's are.
  PackedCodeTable(const PackedCodeTable& other);
  PackedCodeTable& operator=(const PackedCodeTable& other);
  PackedCodeTable(PackedCodeTable&& other) noexcept;
  PackedCodeTable& operator=(PackedCodeTable&& other) noexcept;
  ~PackedCodeTable() = default;

  // Adds `word` with `value`; a word added before keeps its first value. A table for no
  // codes stays empty.
  void Add(uint64_t word, int32_t value);

  // As Add, into the room the table was made in, for filling it before its first lookup.
  void AddToRoom(uint64_t word, int32_t value) {
    if (slotCount_ != 0) AddToSlots(word, value);
  }

  // Every word added, in the order added.
  const std::vector<uint64_t>& words() const { return words_; }

  // The value of `word`, or nullopt when it was not added.
  std::optional<int32_t> Find(uint64_t word) const { return view().Find(word); }

  // Asks the processor to fetch the slot where a Find of `word` begins, so that a Find
  // soon after does not wait for memory. Changes nothing.
  void Prefetch(uint64_t word) const { view().Prefetch(word); }

  // The table's lookup fields, for lookups made without the table; empty for a table
  // without slots. Valid until the table changes, moves its slots or goes.
  PackedCodeView view() const {
    return slotCount_ == 0 ? PackedCodeView()
                           : PackedCodeView(slots_, filter_.data(), mask_, shift_);
  }

  // The number of slots, which MoveSlotsInto needs room for.
  std::size_t slotCount() const { return slotCount_; }

  // Copies the slots into `room` and looks codes up there from then on, freeing its own.
  // REQUIRES: room.size() == slotCount(); `room` outlives the table's lookups, or the
  // table changes (Add) or is assigned first.
  void MoveSlotsInto(std::span<PackedCodeSlot> room);

 private:
  // Add, into the slots the table looks codes up in.
  void AddToSlots(uint64_t word, int32_t value);
  // Sets the fields of a table of `slots` slots for `count` codes, whose slots_ are set.
  void SetUp(std::size_t count, std::size_t slots);
  // Points slots_ at own_.
  void UseOwnSlots() { slots_ = own_.empty() ? nullptr : own_.data(); }

  // What a lookup reads comes first and together, so that it mostly shares one cache line
  // with the fields of the list that holds the table.
  uint32_t mask_ = 0;                // slots - 1
  uint32_t shift_ = 63;              // 64 - log2(slots)
  PackedCodeSlot* slots_ = nullptr;  // own_'s, or the room the slots were moved into
  std::size_t slotCount_ = 0;
  std::vector<PackedCodeSlot> own_;  // empty once the slots are moved
  std::vector<uint64_t> words_;      // the keys again, one after the other
  std::vector<uint64_t> filter_;     // PackedCodeFilter; stays here when the slots move
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_PACKEDCODETABLE_H_
