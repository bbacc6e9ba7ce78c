// The rows of a CSV input in blocks that end where a spell ends, so that each block is
// cut into its records apart from the others. Finding the ends costs little: where the
// bytes hold no quotation mark every line break ends a row, and only the rows about a
// block's end are read; elsewhere the rows are read through from the block's start.
#ifndef GROUPER_HOST_CSV_CSVBLOCKS_H_
#define GROUPER_HOST_CSV_CSVBLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "run/Records.h"

namespace grouper::host {

class CsvBlocks {
 public:
  // Reads `in` from where `buffered`, bytes taken from it already that start at a row's
  // start on line `line` and `offset` bytes into the input, end. `columns` and
  // `spellIdColumn` are the header's. REQUIRES: `in` outlives this object.
  CsvBlocks(std::streambuf& in, char delimiter, std::size_t columns,
            std::optional<std::size_t> spellIdColumn, std::string_view buffered, uint64_t line,
            uint64_t offset);

  // Moves the next block into `block`: about kBlockSize bytes when the input has them at
  // hand, else the whole spells it has. False when no byte is left.
  bool Next(InputBlock& block);
  // Gives back the bytes of `block`, the last one Next gave, from `from` on, where a row
  // starts: Next starts the next block with them.
  void PutBack(const InputBlock& block, std::size_t from);
  // Whether no byte is at hand: the next block waits for the input.
  bool WaitsForInput() const { return pending_.empty() && in_.in_avail() <= 0; }

  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

 private:
  // Appends what the input has at hand to `pending_`, waiting only when it has nothing;
  // notes the end of the input.
  void Read();
  // Where a block of `pending_` could end, reading its rows from `from`, where one starts:
  // the first spell boundary at `target` or after, else the last one before; none when
  // no whole spell ends before the bytes do.
  std::optional<std::size_t> FindCut(std::size_t from, std::size_t target) const;
  // A row's start at or before `target` from which FindCut reads on: after the last line
  // feed before it when no quotation mark comes first; else 0.
  std::size_t RowStartBefore(std::size_t target) const;

  std::streambuf& in_;  // not owned
  const char delimiter_;
  const std::size_t columns_;
  const std::optional<std::size_t> spellIdColumn_;
  std::string pending_;  // the input's bytes from the next block's start
  uint64_t line_;        // the line on which `pending_` starts
  uint64_t offset_;      // bytes of the input before `pending_`
  bool ended_ = false;   // the input has no byte after `pending_`
};

// The line breaks in `bytes`, which end where a row ends, as the CSV reader counts
// lines: each line feed, and each carriage return that no line feed follows (a line break
// is never cut in two at a row's end).
uint64_t CsvLineBreaks(std::string_view bytes);

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVBLOCKS_H_
