// Every code the packed lists hold, with each list that holds it and its value there: one
// lookup of a code answers what every rule's list test asks of it, where testing it list
// by list waits for memory once per list.
#ifndef GROUPER_REFDATA_CODEMEMBERSHIPS_H_
#define GROUPER_REFDATA_CODEMEMBERSHIPS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/TextKey.h"
#include "refdata/CodeTables.h"
#include "refdata/PackedCodeTable.h"

namespace grouper {

// One list that holds a code, and the code's value in it.
struct CodeMembership {
  const CodeList* list;  // into the list table; not owned
  int32_t value;         // the code's in `list`
};

class CodeMemberships {
 public:
  // Records the codes of every list of `lists` that has packed codes (CodeList::PackedView),
  // replacing what was recorded before. A list without them is not covered: its codes are
  // looked up in the list.
  // REQUIRES: the lists stay unchanged while the records are used.
  void Build(const TextMap<CodeList>& lists);

  // Forgets every record.
  void Clear();

  // Where the record of `word` (PackCode) lies in memberships(), as the first position
  // and the count; a count of 0 when no covered list holds the code.
  struct Span {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  Span Find(uint64_t word) const {
    const std::optional<int32_t> at = index_.Find(word);
    return at ? spans_[static_cast<std::size_t>(*at)] : Span{};
  }
  // Asks for the first read of a Find of `word` to be fetched; changes nothing.
  void Prefetch(uint64_t word) const { index_.Prefetch(word); }

  // Every code's lists, code after code.
  std::span<const CodeMembership> memberships() const { return memberships_; }

  // The bytes the records take.
  std::size_t bytes() const;

 private:
  PackedCodeTable index_;                    // packed code -> position in spans_
  std::vector<Span> spans_;                  // of each code's record in memberships_
  std::vector<CodeMembership> memberships_;  // grouped by code
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_CODEMEMBERSHIPS_H_
