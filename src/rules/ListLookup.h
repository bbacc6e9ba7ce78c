// How a rule condition looks codes up in its list: through the lookup fields the loaded
// condition keeps beside it when it has them, else through the list itself.
#ifndef GROUPER_RULES_LISTLOOKUP_H_
#define GROUPER_RULES_LISTLOOKUP_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "refdata/CodeTables.h"
#include "refdata/PackedCodeTable.h"

namespace grouper {

class ListLookup {
 public:
  // Looks codes up in `list`; a null list holds nothing.
  ListLookup(const CodeList* list) : list_(list) {}  // NOLINT: a list is its own lookup
  // Looks codes up through `packed`, the view of `list` (CodeList::PackedView), when it is
  // not empty. REQUIRES: a non-empty `packed` is the current view of `list`.
  ListLookup(const CodeList* list, PackedCodeView packed) : list_(list), packed_(packed) {}

  const CodeList* list() const { return list_; }

  // The value of `code`; nullopt when the list lacks it or there is no list. Every code of
  // a list with a view packs, so a code that does not is not in it.
  std::optional<int32_t> Value(const std::string& code) const {
    if (packed_.empty()) return list_ == nullptr ? std::nullopt : list_->Value(code);
    const std::optional<uint64_t> word = PackStoredCode(code);
    return word ? packed_.Find(*word) : std::nullopt;
  }
  std::optional<int32_t> Value(std::string_view code) const {
    if (packed_.empty()) return list_ == nullptr ? std::nullopt : list_->Value(code);
    const std::optional<uint64_t> word = PackCode(code);
    return word ? packed_.Find(*word) : std::nullopt;
  }

  // Asks for what a Value of `code` reads first to be fetched; changes nothing.
  void Prefetch(const std::string& code) const {
    if (packed_.empty()) {
      if (list_ != nullptr) list_->Prefetch(code);
    } else if (const std::optional<uint64_t> word = PackStoredCode(code)) {
      packed_.Prefetch(*word);
    }
  }

 private:
  const CodeList* list_;   // not owned
  PackedCodeView packed_;  // empty: look codes up in list_
};

}  // namespace grouper

#endif  // GROUPER_RULES_LISTLOOKUP_H_
