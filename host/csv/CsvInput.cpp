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

bool CsvInput::TakeRow(Row& row) {
  if (ahead_) {
    row = std::move(*ahead_);
    ahead_.reset();
    return true;
  }
  row = Row{};
  std::string problem;
  const CsvReader::Status status = reader_.Next(row.cells, problem);
  if (status == CsvReader::Status::kEnd) return false;
  row.line = reader_.line();
  row.endOffset = reader_.bytesRead();
  if (status == CsvReader::Status::kMalformed) {
    row.fault = problem;
  } else if (row.cells.size() != layout_.columnCount()) {
    row.fault = "the row has " + std::to_string(row.cells.size()) + " fields but the header has " +
                std::to_string(layout_.columnCount());
  }
  return true;
}

bool CsvInput::Next(InputRecord& record, std::string& /*store*/) {
  Row first;
  if (!TakeRow(first)) return false;
  record = InputRecord{};
  record.line = first.line;
  record.endOffset = first.endOffset;
  if (!first.fault.empty()) {
    record.fault = std::move(first.fault);
    return true;
  }
  const std::string spell(layout_.SpellIdOf(first.cells));
  record.rows.push_back(std::move(first.cells));
  if (spell.empty()) return true;  // a row without spell identifier is a spell of its own
  Row next;
  while (TakeRow(next)) {
    if (!next.fault.empty() || layout_.SpellIdOf(next.cells) != spell) {
      ahead_ = std::move(next);
      break;
    }
    record.rows.push_back(std::move(next.cells));
    record.endOffset = next.endOffset;
  }
  return true;
}

bool CsvInput::Build(const InputRecord& record, GroupingCall& call, std::string& /*fault*/) const {
  call.spellId = layout_.hasSpellId() ? layout_.SpellIdOf(record.rows.front())
                                      : layout_.EpisodeIdOf(record.rows.front());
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
  for (const CsvLayout::Row& row : record.rows) {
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
