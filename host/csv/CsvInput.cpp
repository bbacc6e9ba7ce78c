/*
 * Turns delimited rows into JSON grouping requests in two stages: rows are first gathered into one
 * record per spell, and Build later makes a request of a record. Open comes first, because it
 * reads the header, settles the column layout and hands the rest of the stream to the block
 * splitter. Records then come from Next, which walks a block held in the object, or from NextBlock
 * and RecordsOf, which leave the block to the caller. NextBlock puts back what Next has not
 * consumed, so a caller may switch from one to the other.
 */
#include "csv/CsvInput.h"

#include "answer/AnswerNames.h"

namespace grouper::host {

namespace {

// Each name in quotation marks, separated by commas.
std::string QuotedList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += "\"" + name + "\"";
  }
  return text;
}

// Why a first row that names none of the mode's fields is no header, with a hint when its
// single cell looks like fields under another delimiter.
std::string NoHeaderSentence(const CsvLayout::Row& first, const ModeSchema& mode, char delimiter) {
  std::string sentence = "the first row of the CSV input names none of the fields of the " +
                         mode.name + " mode, so it is no header: CSV input needs a header " +
                         "row of field names";
  if (!mode.inputEpisodeFields.empty()) {
    sentence += " such as \"" + mode.inputEpisodeFields.front() + "\"";
  }
  // A wrong delimiter leaves the row unsplit: read with ',', the row Id;Age is the single cell
  // "Id;Age", and its ';' earns the hint.
  if (first.size() == 1) {
    for (char other : {';', '\t', '|'}) {
      // The delimiter in use is passed over, since a quoted cell may hold it. The first match
      // wins, so a cell with both ';' and '|' suggests ';'.
      if (other != delimiter && first.front().find(other) != std::string::npos) {
        sentence += " (for fields separated by ";
        if (other == '\t') {
          sentence += "tabs";
        } else {
          sentence += '"';
          sentence += other;
          sentence += '"';
        }
        sentence += ", give --delimiter)";
        break;
      }
    }
  }
  return sentence;
}

}  // namespace

// Leaves `blocks_` empty, though Next, NextBlock and WaitsForInput dereference it; Open therefore
// returns an object only after filling it.
CsvInput::CsvInput(std::istream& in, char delimiter, std::string mode)
    : delimiter_(delimiter), reader_(in, delimiter), mode_(std::move(mode)) {}

std::unique_ptr<CsvInput> CsvInput::Open(std::istream& in, const Schema& schema,
                                         const ModeSchema& mode, const CsvSettings& settings,
                                         std::string& error) {
  // The reader is built over the stream first so that it skips a byte order mark.
  std::unique_ptr<CsvInput> input(new CsvInput(in, settings.delimiter, mode.name));
  CsvLayout::Row header;
  std::string problem;
  switch (input->reader_.Next(header, problem)) {
    case CsvReader::Status::kEnd:
      error = "the CSV input is empty: it needs a header row of field names";
      return nullptr;
    case CsvReader::Status::kMalformed:
      error = "the CSV header on line " + std::to_string(input->reader_.line()) +
              " cannot be read: " + problem;
      return nullptr;
    case CsvReader::Status::kRecord:
      break;
  }
  std::optional<CsvLayout> layout = CsvLayout::FromHeader(header, schema, error);
  if (!layout) return nullptr;
  // Tested before Keep, so that a file without a header is reported as such and not as lacking a
  // column to keep.
  if (!layout->NamesAnyFieldOf(mode)) {
    error = NoHeaderSentence(header, mode, settings.delimiter);
    return nullptr;
  }
  if (!layout->Keep(settings.keep, error)) return nullptr;
  // Must follow Keep: kept columns are left out of the warning, because their cells do reach the
  // output.
  const std::vector<std::string> unread = layout->ColumnsNotReadBy(mode);
  if (!unread.empty()) {
    input->warning_ = "the " + mode.name + " mode reads no field from the " +
                      (unread.size() == 1 ? "column " : "columns ") + QuotedList(unread) +
                      (unread.size() == 1 ? ", so its cells are" : ", so their cells are") +
                      " not grouped (a misspelt name, or a field of another mode?)";
  }
  input->layout_ = std::move(*layout);
  // The header's reader may have pulled bytes past the header out of the stream. They go to the
  // blocks as `buffered`, with the line and offset where the rows start, so that no row is skipped
  // and positions still count from the start of the input.
  const uint64_t line = input->reader_.nextLine();
  const uint64_t offset = input->reader_.bytesRead();
  const std::string_view buffered = input->reader_.TakeBuffered();
  input->blocks_.emplace(*in.rdbuf(), settings.delimiter, input->layout_.columnCount(),
                         input->layout_.spellIdColumn(), buffered, line, offset);
  return input;
}

void CsvInput::StartBlock() {
  // The spells work on the reader, so they are dropped before the reader under them is replaced.
  blockSpells_.reset();
  blockReader_.emplace(block_.bytes, delimiter_, block_.line, block_.offset);
  blockSpells_.emplace(*blockReader_, layout_.columnCount(), layout_.spellIdColumn());
  consumed_ = 0;
}

bool CsvInput::Next(InputRecord& record, std::string& store) {
  for (;;) {
    if (blockSpells_ && blockSpells_->Next(record, store)) {
      // `endOffset` counts from the start of the input, `consumed_` from the start of the block: a
      // record ending at 1500 in a block at offset 1000 gives 500.
      consumed_ = static_cast<std::size_t>(record.endOffset - block_.offset);
      return true;
    }
    // Both refer to the bytes of `block_`, which the next call overwrites, so they go first.
    blockSpells_.reset();
    blockReader_.reset();
    if (!blocks_->Next(block_)) return false;
    StartBlock();
  }
}

bool CsvInput::WaitsForInput() const {
  // Rows left in the current block can be given without touching the stream, so the blocks are
  // asked only when there are none.
  return !(blockSpells_ && consumed_ < block_.bytes.size()) && blocks_->WaitsForInput();
}

bool CsvInput::NextBlock(InputBlock& block) {
  if (blockSpells_) {
    // The rows of the block that Next has not given yet come first.
    blockSpells_.reset();
    blockReader_.reset();
    // A block that Next has used up is not put back, since it would come round again as an empty
    // one.
    if (consumed_ < block_.bytes.size()) blocks_->PutBack(block_, consumed_);
  }
  return blocks_->Next(block);
}

void CsvInput::RecordsOf(const InputBlock& block, std::vector<InputRecord>& records,
                         std::size_t& count, std::string& store) const {
  // Uses a reader of its own and none of the state of Next, which is what lets the method be
  // const.
  CsvReader reader(block.bytes, delimiter_, block.line, block.offset);
  CsvSpells spells(reader, layout_.columnCount(), layout_.spellIdColumn());
  count = 0;
  for (;;) {
    // Slots are reused between calls and the vector does not shrink, so entries from `count` on
    // are leftovers. A spare slot is there before each read, and the failed last read leaves it
    // uncounted.
    if (count == records.size()) records.emplace_back();
    if (!spells.Next(records[count], store)) return;
    ++count;
  }
}

std::vector<std::string_view> CsvInput::CellsOf(const InputRecord& record) const {
  std::vector<std::string_view> cells;
  cells.reserve(record.cellEnds.size());
  const std::string_view text(*record.store);
  std::size_t begin = record.textAt;
  // Each cell starts where the one before it ends: `textAt` 10 with ends 13, 13 and 15 gives three
  // characters, an empty cell and two characters. The views last until the store changes.
  for (std::size_t end : record.cellEnds) {
    cells.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return cells;
}

// REQUIRES: the record holds at least one whole row, and `call` comes with empty `episodeIds` and
// `kept`, which are appended to while `spellId` and `built` are overwritten.
bool CsvInput::Build(const InputRecord& record, GroupingCall& call, std::string& /*fault*/) const {
  const std::vector<std::string_view> cells = CellsOf(record);
  const std::size_t columns = layout_.columnCount();
  const CsvLayout::Cells first(cells.data(), columns);
  // Rows of one spell share the identifier, so the first row speaks for them. Without a spell
  // column the episode's own identifier stands in.
  call.spellId = layout_.hasSpellId() ? layout_.SpellIdOf(first) : layout_.EpisodeIdOf(first);
  rapidjson::StringBuffer text;
  CsvLayout::JsonWriter writer(text);
  writer.StartObject();
  writer.Key(names::kGroup);
  writer.String(mode_.c_str(), static_cast<rapidjson::SizeType>(mode_.size()));
  writer.Key(names::kSpell);
  writer.StartObject();
  if (!call.spellId.empty()) {
    writer.Key(names::kId);
    writer.String(call.spellId.c_str(), static_cast<rapidjson::SizeType>(call.spellId.size()));
  }
  writer.Key(names::kEpisodes);
  writer.StartArray();
  // Steps a whole row at a time: 6 cells under 3 columns give rows at 0 and 3. Identifiers and
  // kept cells are added in the same order as the episodes, which lets the output match them by
  // row number.
  for (std::size_t at = 0; at < cells.size(); at += columns) {
    const CsvLayout::Cells row(cells.data() + at, columns);
    call.episodeIds.emplace_back(layout_.EpisodeIdOf(row));
    layout_.AppendKept(row, call.kept);
    layout_.WriteEpisode(row, writer);
  }
  writer.EndArray();
  writer.EndObject();
  writer.EndObject();
  call.built.assign(text.GetString(), text.GetSize());
  return true;
}

}  // namespace grouper::host
