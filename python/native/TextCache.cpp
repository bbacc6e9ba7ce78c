// An open-addressing table of str objects keyed by their UTF-8 bytes.
#include "TextCache.h"

#include <cstring>

namespace k7091 {
namespace {

// Must be a power of two, because Find and Grow turn a hash into an index with size - 1 as a mask.
constexpr size_t kFirstSlots = 256;

}  // namespace

TextCache::TextCache() : slots_(kFirstSlots) {}

uint64_t TextCache::HashOf(std::string_view bytes) {
  // FNV-1a: the texts are short, so a byte at a time costs little.
  uint64_t hash = 14695981039346656037ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

PyObject* TextCache::Make(std::string_view bytes) {
  return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogatepass");
}

PyObject* TextCache::Find(std::string_view bytes) {
  if (bytes.size() > kLongestKept) return Make(bytes);
  uint64_t hash = HashOf(bytes);
  size_t mask = slots_.size() - 1;
  size_t index = hash & mask;
  // Probing ends because the table is at most half full; a miss leaves index at the free slot the
  // new text takes.
  while (slots_[index].text) {
    const Slot& slot = slots_[index];
    if (slot.hash == hash && slot.length == bytes.size() &&
        std::memcmp(bytes_.data() + slot.offset, bytes.data(), bytes.size()) == 0) {
      PyObject* found = slot.text.Get();
      Py_INCREF(found);
      return found;
    }
    index = (index + 1) & mask;
  }
  PyObject* made = Make(bytes);
  if (made == nullptr || kept_ >= kMostKept) return made;
  // One reference stays in the slot and the other goes to the caller.
  Py_INCREF(made);
  Slot& slot = slots_[index];
  slot.hash = hash;
  slot.offset = static_cast<uint32_t>(bytes_.size());
  slot.length = static_cast<uint32_t>(bytes.size());
  slot.text = OwnedReference(made);
  bytes_.append(bytes);
  // Growing comes last, since it replaces the slots that slot refers into. With 256 slots, the
  // 129th text gives 258 > 256 and doubles the table to 512.
  if (++kept_ * 2 > slots_.size()) Grow();
  return made;
}

void TextCache::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (Slot& slot : old) {
    if (!slot.text) continue;
    // Kept texts are distinct, so the stored hash finds a free slot without comparing bytes.
    size_t index = slot.hash & mask;
    while (slots_[index].text) index = (index + 1) & mask;
    slots_[index] = std::move(slot);
  }
}

}  // namespace k7091
