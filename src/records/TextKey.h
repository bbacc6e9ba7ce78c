// Transparent hashing and equality for hash maps keyed by text, so that lookups take a
// std::string_view without building a std::string.
#ifndef GROUPER_RECORDS_TEXTKEY_H_
#define GROUPER_RECORDS_TEXTKEY_H_

#include <boost/container_hash/hash.hpp>
#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>
#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>
#include <string>
#include <string_view>

namespace grouper {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return boost::hash_range(text.begin(), text.end());
  }
};

struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    // Codes and item names are short: compared in line, without a call out to memcmp.
    if (a.size() <= kShortText) {
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
      }
      return true;
    }
    return a == b;
  }

 private:
  static constexpr std::size_t kShortText = 16;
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
