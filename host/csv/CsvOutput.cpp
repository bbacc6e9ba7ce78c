/*
 * Writes grouping results as delimited rows, one per episode, and reads such output back to find
 * how far an earlier run came. The constructor fixes the column order in `columns_`; Format pushes
 * its cells in that same order and Fault fills a row by position, so a change to the columns has
 * to be made in all three. The Format and Fault methods are const, append to the caller's text and
 * report what they wrote to the summary. Parsing space comes from NewScratch and is passed back
 * into Format.
 */
#include "csv/CsvOutput.h"

#include <set>

#include "answer/Answer.h"
#include "answer/AnswerCount.h"
#include "answer/AnswerNames.h"
#include "csv/CsvLayout.h"
#include "csv/CsvReader.h"
#include "csv/CsvWriter.h"
#include "jsonl/JsonLinesOutput.h"

namespace grouper::host {
namespace {

// The same name is the key of the spell object in the requests that CsvInput builds, so changing
// it renames the columns as well.
constexpr std::string_view kSpellPrefix = names::kSpell;
constexpr char kErrorSeparator[] = "; ";

std::string BoolText(bool value) { return value ? "true" : "false"; }

// The column of a spell item: "SpellHRG" for "HRG", but "SpellSSC" for "SpellSSC".
std::string SpellColumn(std::string_view field) {
  // Two items "HRG" and "SpellHRG" would both end up as SpellHRG; RepeatedColumn is what finds
  // such a clash.
  return field.starts_with(kSpellPrefix) ? std::string(field)
                                         : std::string(kSpellPrefix) + std::string(field);
}

// Appends the kept cells of row `row`, or empty cells when the call has none for it.
void AppendKeptCells(const GroupingCall& call, std::size_t row, std::size_t count,
                     std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < count; ++i) {
    // `kept` is one flat list, row after row: with 2 kept columns, row 1 has entries 2 and 3.
    // Input that fills no kept cells gives empty ones, so the row keeps its width.
    const std::size_t at = row * count + i;
    cells.push_back(at < call.kept.size() ? call.kept[at] : std::string());
  }
}

}  // namespace

CsvOutput::CsvOutput(const ModeSchema& mode, bool withSpellId, const CsvSettings& settings,
                     bool withTrace)
    : mode_(mode),
      withSpellId_(withSpellId),
      delimiter_(settings.delimiter),
      keptCount_(settings.keep.size()),
      withTrace_(withTrace) {
  // Comes first because SpellsWritten takes the first cell of a row as the spell identifier.
  if (withSpellId_) columns_.emplace_back(kSpellIdColumn);
  columns_.emplace_back(kIdColumn);
  columns_.insert(columns_.end(), settings.keep.begin(), settings.keep.end());
  for (const std::string& field : mode_.outputEpisodeFields) columns_.push_back(field);
  // The spell's items are asked for even in modes that hide the spell part; their columns are then
  // left out.
  items_ = mode_.outputEpisodeFields;
  items_.insert(items_.end(), mode_.outputSpellFields.begin(), mode_.outputSpellFields.end());
  if (!mode_.hideSpellOutput) {
    for (const std::string& field : mode_.outputSpellFields) columns_.push_back(SpellColumn(field));
    columns_.push_back(SpellColumn(names::kSuccess));
    columns_.push_back(SpellColumn(names::kErrors));
  }
  columns_.emplace_back(names::kSuccess);
  columns_.emplace_back(names::kErrors);
  if (withTrace_) {
    if (!mode_.hideSpellOutput) columns_.push_back(SpellColumn(names::kTrace));
    columns_.emplace_back(names::kTrace);
  }
}

std::string CsvOutput::Header() const {
  std::string text;
  AppendCsvRow(columns_, text, delimiter_);
  return text;
}

std::string CsvOutput::RepeatedColumn() const {
  std::set<std::string, std::less<>> seen;
  for (const std::string& column : columns_) {
    // Gives the first repeat in column order, for example a kept column with the name of an output
    // item. The comparison is case-sensitive.
    if (!seen.insert(column).second) return column;
  }
  return {};
}

uint64_t CsvOutput::SpellsWritten(std::istream& partial, bool withSpellId, char delimiter,
                                  uint64_t& completeBytes) {
  CsvReader reader(partial, delimiter);
  std::vector<std::string> fields;
  std::string problem;
  uint64_t spells = 0;
  bool header = true;
  std::string lastSpell;
  completeBytes = 0;
  // Stops at the end or at the first malformed row, leaving `completeBytes` at the end of the last
  // row read. It covers the header too, so a file with just a header gives 0 spells but a count
  // above zero.
  while (reader.Next(fields, problem) == CsvReader::Status::kRecord) {
    completeBytes = reader.bytesRead();
    if (header) {
      header = false;
      continue;
    }
    const std::string spell = fields.empty() ? std::string() : fields.front();
    // Rows with an empty identifier do not join each other: A, A, B, "", "" makes 4 spells. The
    // test on `spells` lets the first row count whatever its identifier.
    if (!withSpellId || spells == 0 || spell != lastSpell || spell.empty()) ++spells;
    lastSpell = spell;
  }
  return spells;
}

std::string CsvOutput::Readable(const AnswerError& error) const {
  // There is a layout only after NameColumnsOf. With one, the name passed on is "" when the
  // error's entry has no numbered column.
  if (layout_ == nullptr) return ReadableError(error);
  return ReadableError(error, layout_->NumberedColumn(error.field, error.index));
}

std::size_t CsvOutput::RowCount(const GroupingCall& call) const {
  // A call without episodes still gets one row, so that its errors have somewhere to appear.
  return call.episodeIds.empty() ? 1 : call.episodeIds.size();
}

std::unique_ptr<FormatScratch> CsvOutput::NewScratch() const {
  return std::make_unique<AnswerScratch>();
}

void CsvOutput::Format(const GroupingCall& call, std::string_view answer, FormatScratch& scratch,
                       std::string& out, RunSummary& summary) const {
  // REQUIRES: `scratch` was made by NewScratch of this class, as the cast is unchecked. Reusing it
  // means each answer is read into the same object.
  Answer& parsed = static_cast<AnswerScratch&>(scratch).answer;
  parsed.Read(answer, items_);
  const AnswerPart& spell = parsed.spell();
  std::vector<std::string> spellErrors;
  // Made once before the loop, since each row of the spell repeats these texts.
  for (const AnswerError& error : spell.errors) spellErrors.push_back(Readable(error));

  std::vector<std::string> row;
  std::vector<std::string> errors;
  const std::size_t rows = RowCount(call);
  for (std::size_t i = 0; i < rows; ++i) {
    const AnswerPart& episode = parsed.episode(i);
    row.clear();
    if (withSpellId_) row.push_back(call.spellId);
    row.push_back(i < call.episodeIds.size() ? call.episodeIds[i] : std::string());
    AppendKeptCells(call, i, keptCount_, row);
    for (const std::string& field : mode_.outputEpisodeFields) {
      row.emplace_back(episode.Item(field));
    }
    errors.clear();
    bool success = episode.success;
    if (mode_.hideSpellOutput) {
      // The spell only wraps the row: its outcome is the row's.
      success = success && spell.success;
      // Copied rather than moved, because later rows need the same errors. They come before the
      // episode's own.
      errors = spellErrors;
    } else {
      for (const std::string& field : mode_.outputSpellFields) row.emplace_back(spell.Item(field));
      row.push_back(BoolText(spell.success));
      row.push_back(Joined(spellErrors, kErrorSeparator));
    }
    for (const AnswerError& error : episode.errors) errors.push_back(Readable(error));
    row.push_back(BoolText(success));
    row.push_back(Joined(errors, kErrorSeparator));
    if (withTrace_) {
      if (!mode_.hideSpellOutput) row.emplace_back(spell.trace);
      row.emplace_back(episode.trace);
    }
    AppendCsvRow(row, out, delimiter_);
  }
  // Rows are counted here as output, while the outcome of the spell and its episodes is counted
  // from the parsed answer.
  summary.CountOutput(rows);
  CountAnswer(parsed, mode_.name, rows, detail_, summary);
}

void CsvOutput::Fault(const GroupingCall& call, const std::string& fault, std::string& out,
                      RunSummary& summary) const {
  std::vector<std::string> row;
  const std::size_t rows = RowCount(call);
  for (std::size_t i = 0; i < rows; ++i) {
    // Starts from empty cells at the header's full width, so output items without a value still
    // hold their place.
    row.assign(columns_.size(), std::string());
    // After the identifiers `column` is the position of "Id", and kept cells start one later: with
    // a spell identifier, "Id" is cell 1 and the first kept cell is cell 2.
    std::size_t column = 0;
    if (withSpellId_) row[column++] = call.spellId;
    if (i < call.episodeIds.size()) row[column] = call.episodeIds[i];
    for (std::size_t k = 0; k < keptCount_; ++k) {
      const std::size_t at = i * keptCount_ + k;
      if (at < call.kept.size()) row[column + 1 + k] = call.kept[at];
    }
    // The trace columns, when there are any, follow "Success" and "Errors" and stay empty.
    const std::size_t end = columns_.size() - (withTrace_ ? (mode_.hideSpellOutput ? 1 : 2) : 0);
    if (!mode_.hideSpellOutput) row[end - 3] = BoolText(false);
    row[end - 2] = BoolText(false);
    row[end - 1] = FaultMessage(call.line, fault);
    AppendCsvRow(row, out, delimiter_);
  }
  summary.CountOutput(rows);
  // Every row counts as one unreadable episode, so a record from which no episodes were read still
  // adds one.
  OutcomeCounts episodes;
  episodes.Add(Outcome::kUnreadable, rows);
  summary.CountSpell(mode_.name, Outcome::kUnreadable, episodes);
}

}  // namespace grouper::host
