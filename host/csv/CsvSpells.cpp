/*
 * Builds a record by adding rows one at a time to the end of a shared text and its list of cell
 * ends, then undoing the last one when it proves to belong elsewhere. Next drives this: TakeRow
 * supplies a row, SpellIdOf gives its identifier, and PutBack cuts off a row that does not match,
 * which the following TakeRow returns before reading on.
 */
#include "csv/CsvSpells.h"

namespace grouper::host {

bool CsvSpells::TakeRow(Row& row, std::string& store, std::vector<std::size_t>& ends) {
  if (hasAhead_) {
    hasAhead_ = false;
    row = std::move(ahead_.row);
    const std::size_t base = store.size();
    store += ahead_.text;
    // Kept ends count from the row's own start: 3 and 5 become 103 and 105 when `store` holds 100
    // bytes.
    for (std::size_t end : ahead_.ends) ends.push_back(base + end);
    return true;
  }
  row.fault.clear();
  const std::size_t textFrom = store.size();
  const std::size_t endsFrom = ends.size();
  std::string problem;
  const CsvReader::Status status = reader_.NextInto(store, ends, problem);
  if (status == CsvReader::Status::kEnd) return false;
  row.line = reader_.line();
  row.endOffset = reader_.bytesRead();
  if (status == CsvReader::Status::kMalformed) {
    row.fault = problem;
  } else if (ends.size() - endsFrom != columns_) {
    row.fault = "the row has " + std::to_string(ends.size() - endsFrom) +
                " fields but the header has " + std::to_string(columns_);
  }
  // A malformed row may have left some of its fields behind.
  if (!row.fault.empty()) {
    store.resize(textFrom);
    ends.resize(endsFrom);
  }
  return true;
}

void CsvSpells::PutBack(Row& row, std::string& store, std::vector<std::size_t>& ends,
                        std::size_t textFrom, std::size_t endsFrom) {
  ahead_.row = std::move(row);
  ahead_.text.assign(store, textFrom);
  ahead_.ends.clear();
  for (std::size_t i = endsFrom; i < ends.size(); ++i) ahead_.ends.push_back(ends[i] - textFrom);
  store.resize(textFrom);
  ends.resize(endsFrom);
  hasAhead_ = true;
}

std::string_view CsvSpells::SpellIdOf(const InputRecord& record, const std::string& store,
                                      std::size_t endsFrom) const {
  if (!spellIdColumn_) return {};
  const std::size_t cell = endsFrom + *spellIdColumn_;
  // Cells touch, also across rows, so a cell starts where the one before it ends; only the
  // record's first cell has none before it.
  const std::size_t begin = cell == 0 ? record.textAt : record.cellEnds[cell - 1];
  return std::string_view(store).substr(begin, record.cellEnds[cell] - begin);
}

bool CsvSpells::Next(InputRecord& record, std::string& store) {
  record.store = &store;
  record.textAt = store.size();
  record.textLength = 0;
  record.cellEnds.clear();
  record.fault.clear();
  Row row;
  if (!TakeRow(row, store, record.cellEnds)) return false;
  record.line = row.line;
  record.endOffset = row.endOffset;
  if (!row.fault.empty()) {
    record.fault = std::move(row.fault);
    return true;
  }
  // A copy, since growing `store` may move the text a view points into.
  spell_ = SpellIdOf(record, store, 0);
  // A row without spell identifier is a spell of its own.
  while (!spell_.empty()) {
    const std::size_t textFrom = store.size();
    const std::size_t endsFrom = record.cellEnds.size();
    if (!TakeRow(row, store, record.cellEnds)) break;
    // The fault is tested first: such a row has no cell ends for SpellIdOf to index.
    if (!row.fault.empty() || SpellIdOf(record, store, endsFrom) != spell_) {
      PutBack(row, store, record.cellEnds, textFrom, endsFrom);
      break;
    }
    record.endOffset = row.endOffset;
  }
  record.textLength = store.size() - record.textAt;
  return true;
}

}  // namespace grouper::host
