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
  if (first.size() == 1) {
    for (char other : {';', '\t', '|'}) {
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

CsvInput::CsvInput(std::istream& in, char delimiter, std::string mode)
    : reader_(in, delimiter), mode_(std::move(mode)) {}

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
  if (!layout->NamesAnyFieldOf(mode)) {
    error = NoHeaderSentence(header, mode, settings.delimiter);
    return nullptr;
  }
  if (!layout->Keep(settings.keep, error)) return nullptr;
  const std::vector<std::string> unread = layout->ColumnsNotReadBy(mode);
  if (!unread.empty()) {
    input->warning_ = "the " + mode.name + " mode reads no field from the " +
                      (unread.size() == 1 ? "column " : "columns ") + QuotedList(unread) +
                      (unread.size() == 1 ? ", so its cells are" : ", so their cells are") +
                      " not grouped (a misspelt name, or a field of another mode?)";
  }
  input->layout_ = std::move(*layout);
  return input;
}

bool CsvInput::TakeRow(Row& row, std::string& store, std::vector<std::size_t>& ends) {
  if (hasAhead_) {
    hasAhead_ = false;
    row = std::move(ahead_.row);
    const std::size_t base = store.size();
    store += ahead_.text;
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
  } else if (ends.size() - endsFrom != layout_.columnCount()) {
    row.fault = "the row has " + std::to_string(ends.size() - endsFrom) +
                " fields but the header has " + std::to_string(layout_.columnCount());
  }
  if (!row.fault.empty()) {
    store.resize(textFrom);
    ends.resize(endsFrom);
  }
  return true;
}

void CsvInput::PutBack(Row& row, std::string& store, std::vector<std::size_t>& ends,
                       std::size_t textFrom, std::size_t endsFrom) {
  ahead_.row = std::move(row);
  ahead_.text.assign(store, textFrom);
  ahead_.ends.clear();
  for (std::size_t i = endsFrom; i < ends.size(); ++i) ahead_.ends.push_back(ends[i] - textFrom);
  store.resize(textFrom);
  ends.resize(endsFrom);
  hasAhead_ = true;
}

std::string_view CsvInput::SpellIdOf(const InputRecord& record, const std::string& store,
                                     std::size_t endsFrom) const {
  const std::optional<std::size_t> column = layout_.spellIdColumn();
  if (!column) return {};
  const std::size_t cell = endsFrom + *column;
  const std::size_t begin = cell == 0 ? record.textAt : record.cellEnds[cell - 1];
  return std::string_view(store).substr(begin, record.cellEnds[cell] - begin);
}

bool CsvInput::Next(InputRecord& record, std::string& store) {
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
  spell_ = SpellIdOf(record, store, 0);
  // A row without spell identifier is a spell of its own.
  while (!spell_.empty()) {
    const std::size_t textFrom = store.size();
    const std::size_t endsFrom = record.cellEnds.size();
    if (!TakeRow(row, store, record.cellEnds)) break;
    if (!row.fault.empty() || SpellIdOf(record, store, endsFrom) != spell_) {
      PutBack(row, store, record.cellEnds, textFrom, endsFrom);
      break;
    }
    record.endOffset = row.endOffset;
  }
  record.textLength = store.size() - record.textAt;
  return true;
}

std::vector<std::string_view> CsvInput::CellsOf(const InputRecord& record) const {
  std::vector<std::string_view> cells;
  cells.reserve(record.cellEnds.size());
  const std::string_view text(*record.store);
  std::size_t begin = record.textAt;
  for (std::size_t end : record.cellEnds) {
    cells.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return cells;
}

bool CsvInput::Build(const InputRecord& record, GroupingCall& call, std::string& /*fault*/) const {
  const std::vector<std::string_view> cells = CellsOf(record);
  const std::size_t columns = layout_.columnCount();
  const CsvLayout::Cells first(cells.data(), columns);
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
