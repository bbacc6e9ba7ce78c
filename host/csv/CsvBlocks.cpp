#include "csv/CsvBlocks.h"

#include <algorithm>

#include "csv/CsvReader.h"

namespace grouper::host {

uint64_t CsvLineBreaks(std::string_view bytes) {
  auto breaks = static_cast<uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  for (std::size_t at = bytes.find('\r'); at != std::string_view::npos;
       at = bytes.find('\r', at + 1)) {
    if (at + 1 == bytes.size() || bytes[at + 1] != '\n') ++breaks;
  }
  return breaks;
}

CsvBlocks::CsvBlocks(std::streambuf& in, char delimiter, std::size_t columns,
                     std::optional<std::size_t> spellIdColumn, std::string_view buffered,
                     uint64_t line, uint64_t offset)
    : in_(in),
      delimiter_(delimiter),
      columns_(columns),
      spellIdColumn_(spellIdColumn),
      pending_(buffered),
      line_(line),
      offset_(offset) {}

// A pipe gives what its writer has written so far: the spells there are grouped without
// waiting for a whole block.
void CsvBlocks::Read() {
  std::streamsize available = in_.in_avail();
  if (available <= 0) {
    if (std::char_traits<char>::eq_int_type(in_.sgetc(), std::char_traits<char>::eof())) {
      ended_ = true;
      return;
    }
    available = std::max<std::streamsize>(in_.in_avail(), 1);
  }
  const std::size_t size = pending_.size();
  const auto room = static_cast<std::streamsize>(kBlockSize);
  pending_.resize(size + kBlockSize);
  const std::streamsize got = in_.sgetn(pending_.data() + size, std::min(available, room));
  pending_.resize(size + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
  if (got <= 0) ended_ = true;
}

std::size_t CsvBlocks::RowStartBefore(std::size_t target) const {
  const std::string_view before = std::string_view(pending_).substr(0, target);
  if (before.find('"') != std::string_view::npos) return 0;
  const std::size_t feed = before.rfind('\n');
  return feed == std::string_view::npos ? 0 : feed + 1;
}

std::optional<std::size_t> CsvBlocks::FindCut(std::size_t from, std::size_t target) const {
  CsvReader rows(std::string_view(pending_).substr(from), delimiter_, 1, 0);
  // Without a spell identifier column every row is a spell of its own.
  const std::size_t column = spellIdColumn_.value_or(columns_);
  std::string text;
  std::size_t fields = 0;
  std::string problem;
  std::optional<std::size_t> cut;
  bool first = true;
  std::string spell;  // the spell identifier of the row before, "" for a row alone
  std::size_t rowEnd = from;
  for (;;) {
    const CsvReader::Status status = rows.NextField(column, text, fields, problem);
    // A row that reaches the end of the bytes may go on in those to come.
    if (rows.SawEnd() || status == CsvReader::Status::kEnd) return cut;
    // A row joins the spell before only when both are whole rows of one spell identifier.
    std::string_view id;
    if (status == CsvReader::Status::kRecord && fields == columns_) id = text;
    if (!first && (id.empty() || id != spell)) {
      cut = rowEnd;
      if (rowEnd >= target) return cut;
    }
    first = false;
    spell.assign(id);
    rowEnd = from + static_cast<std::size_t>(rows.bytesRead());
  }
}

bool CsvBlocks::Next(InputBlock& block) {
  for (;;) {
    // Twice the block's size, so that the rows after the block's end are at hand too.
    while (!ended_ && pending_.size() < 2 * kBlockSize && in_.in_avail() > 0) Read();
    std::optional<std::size_t> cut;
    if (ended_) {
      if (pending_.empty()) return false;
      cut = pending_.size();
    } else {
      // Short of a block's bytes, the spells at hand are all there is for now.
      const bool full = pending_.size() >= kBlockSize;
      cut = full ? FindCut(RowStartBefore(kBlockSize), kBlockSize) : FindCut(0, pending_.size());
    }
    if (cut) {
      block.line = line_;
      block.offset = offset_;
      line_ += CsvLineBreaks(std::string_view(pending_).substr(0, *cut));
      offset_ += *cut;
      if (*cut == pending_.size()) {
        block.bytes.swap(pending_);  // all of it, as at the end of the input
        pending_.clear();
      } else {
        block.bytes.assign(pending_, 0, *cut);
        pending_.erase(0, *cut);
      }
      return true;
    }
    // No spell ends in the bytes there are: wait for more, and take what is at hand up to
    // twice as many, so that a spell (or a quotation mark never closed) of any length is
    // read through a number of times that grows with the log of its length only.
    const std::size_t goal = 2 * pending_.size();
    Read();
    while (!ended_ && pending_.size() < goal && in_.in_avail() > 0) Read();
  }
}

void CsvBlocks::PutBack(const InputBlock& block, std::size_t from) {
  pending_.insert(0, block.bytes, from);
  line_ = block.line + CsvLineBreaks(std::string_view(block.bytes).substr(0, from));
  offset_ = block.offset + from;
}

}  // namespace grouper::host
