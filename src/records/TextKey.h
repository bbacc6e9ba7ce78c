// Transparent hashing and equality for hash maps keyed by text, so that lookups take a
// std::string_view without building a std::string; and SameText, the comparison of short
// texts that the equality and the item catalogue share.
#ifndef GROUPER_RECORDS_TEXTKEY_H_
#define GROUPER_RECORDS_TEXTKEY_H_

#include <boost/container_hash/hash.hpp>
#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>
#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace grouper {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return boost::hash_range(text.begin(), text.end());
  }
};

namespace text_key {

template <typename Word>
Word WordAt(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

}  // namespace text_key

// Whether `a` and `b` hold the same bytes. Codes and item names are short: compared in
// line, without a call out to memcmp, a word at a time. The last word is the one that ends
// the text, overlapping the one before it, so that no byte beyond either text is read.
inline bool SameText(std::string_view a, std::string_view b) noexcept {
  using text_key::WordAt;
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* const x = a.data();
  const char* const y = b.data();
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (WordAt<uint64_t>(x + at) != WordAt<uint64_t>(y + at)) return false;
    }
    return WordAt<uint64_t>(x + size - 8) == WordAt<uint64_t>(y + size - 8);
  }
  if (size >= 4) {
    return WordAt<uint32_t>(x) == WordAt<uint32_t>(y) &&
           WordAt<uint32_t>(x + size - 4) == WordAt<uint32_t>(y + size - 4);
  }
  // One to three bytes: the first, the middle and the last are all of them.
  return size == 0 || (x[0] == y[0] && x[size / 2] == y[size / 2] && x[size - 1] == y[size - 1]);
}

struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};

// A hash map from exact, case-sensitive byte text to T.
template <typename T>
using TextMap = boost::unordered_map<std::string, T, TextHash, TextEqual>;

// A hash set of exact, case-sensitive byte texts.
using TextSet = boost::unordered_set<std::string, TextHash, TextEqual>;

// As TextMap and TextSet, stored in one open-addressed array: the quickest to look up, but
// entries move when the table grows, so nothing may keep a pointer to one. For the code
// lists, which grouping looks up most.
template <typename T>
using TextFlatMap = boost::unordered_flat_map<std::string, T, TextHash, TextEqual>;
using TextFlatSet = boost::unordered_flat_set<std::string, TextHash, TextEqual>;

}  // namespace grouper

#endif  // GROUPER_RECORDS_TEXTKEY_H_
