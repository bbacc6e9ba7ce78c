/*
 * Sorts the header's columns once into the spell identifier, single fields and lists, and then
 * uses that mapping to read and write rows. FromHeader builds the layout and Keep adds the columns
 * to carry over; the other methods are const and work from column positions, so a row passed to
 * them needs as many cells as the header. ColumnsNotReadBy depends on an earlier Keep. The
 * numbered columns of a list are held sorted by number, and both WriteEpisode and NumberedColumn
 * rely on that order to agree on which entry came from which column.
 */
#include "csv/CsvLayout.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace grouper::host {
namespace {

// Splits "Diagnosis_12" into the list name and the number when the name before the last
// underscore is a list field and all after it are digits.
bool SplitNumbered(const std::string& column, const Schema& schema, std::string& name,
                   unsigned long& number) {
  const std::size_t underscore = column.rfind('_');
  // Refuses "_1" and "Diagnosis_" as well as names without an underscore. The suffix is thus not
  // empty, which the digit test alone would let through to `stoul`.
  if (underscore == std::string::npos || underscore == 0 || underscore + 1 == column.size()) {
    return false;
  }
  const std::string suffix = column.substr(underscore + 1);
  // Nine digits at most keep `stoul` within range, as 999999999 fits an unsigned long of 32 bits.
  // A longer suffix makes the column an ordinary field.
  if (suffix.size() > 9 ||
      !std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  name = column.substr(0, underscore);
  // `name` is already overwritten when this fails, so callers may use the results only on true.
  if (!schema.IsListField(name)) return false;
  number = std::stoul(suffix);
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

void WriteString(CsvLayout::JsonWriter& writer, std::string_view text) {
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

std::optional<CsvLayout> CsvLayout::FromHeader(const Row& header, const Schema& schema,
                                               std::string& error) {
  CsvLayout layout;
  layout.header_ = header;
  std::set<std::string, std::less<>> seen;
  // Finds the list or adds it. The reference points into `lists_` and may dangle after the next
  // addition, so it is used at once and not stored.
  auto listNamed = [&layout](const std::string& name) -> List& {
    for (List& list : layout.lists_) {
      if (list.name == name) return list;
    }
    layout.lists_.push_back(List{name, std::nullopt, {}});
    return layout.lists_.back();
  };

  for (std::size_t column = 0; column < header.size(); ++column) {
    const std::string& name = header[column];
    if (name.empty()) {
      error = "column " + std::to_string(column + 1) + " of the header has no name";
      return std::nullopt;
    }
    if (!seen.insert(name).second) {
      error = "the header names the column \"" + name + "\" twice";
      return std::nullopt;
    }
    std::string listName;
    unsigned long number = 0;
    // The spell identifier is not added to `singles_`, which keeps it out of the episode objects;
    // the episode identifier below is, and is written like other fields.
    if (name == kSpellIdColumn) {
      layout.spellIdColumn_ = column;
    } else if (SplitNumbered(name, schema, listName, number)) {
      listNamed(listName).numbered.emplace_back(number, column);
    } else if (schema.IsListField(name)) {
      listNamed(name).wholeColumn = column;
    } else {
      if (name == kIdColumn) layout.idColumn_ = column;
      layout.singles_.push_back(Single{name, column});
    }
  }

  for (List& list : layout.lists_) {
    if (list.wholeColumn && !list.numbered.empty()) {
      error = "the list \"" + list.name + "\" is given both as one column and as numbered " +
              "columns; use one form";
      return std::nullopt;
    }
    // Orders by number, not by text or header position: Diagnosis_10 before Diagnosis_2 in the
    // header still gives 2, 10. Equal numbers become neighbours, which catches Diagnosis_1 beside
    // Diagnosis_01, two names that differ as text.
    std::sort(list.numbered.begin(), list.numbered.end());
    for (std::size_t i = 1; i < list.numbered.size(); ++i) {
      if (list.numbered[i].first == list.numbered[i - 1].first) {
        error = "two columns give entry " + std::to_string(list.numbered[i].first) +
                " of the list \"" + list.name + "\"";
        return std::nullopt;
      }
    }
  }
  return layout;
}

bool CsvLayout::Reads(const ModeSchema& mode, std::string_view name) {
  return std::find(mode.inputEpisodeFields.begin(), mode.inputEpisodeFields.end(), name) !=
         mode.inputEpisodeFields.end();
}

bool CsvLayout::NamesAnyFieldOf(const ModeSchema& mode) const {
  const auto read = [&mode](const auto& field) { return Reads(mode, field.name); };
  return std::any_of(singles_.begin(), singles_.end(), read) ||
         std::any_of(lists_.begin(), lists_.end(), read);
}

std::vector<std::string> CsvLayout::ColumnsNotReadBy(const ModeSchema& mode) const {
  std::vector<bool> unread(header_.size(), false);
  for (const Single& single : singles_) {
    // The spell identifier is in neither `singles_` nor `lists_`, so its flag stays false without
    // a test of its own.
    unread[single.column] = single.name != kIdColumn && !Reads(mode, single.name);
  }
  for (const List& list : lists_) {
    if (Reads(mode, list.name)) continue;
    if (list.wholeColumn) unread[*list.wholeColumn] = true;
    // An unread list marks its numbered columns one by one, so the warning names them as the
    // header does.
    for (const auto& entry : list.numbered) unread[entry.second] = true;
  }
  for (std::size_t column : kept_) unread[column] = false;
  std::vector<std::string> names;
  for (std::size_t column = 0; column < header_.size(); ++column) {
    if (unread[column]) names.push_back(header_[column]);
  }
  return names;
}

bool CsvLayout::Keep(const std::vector<std::string>& names, std::string& error) {
  // Starts afresh, so a second call replaces the first choice. After a failure `kept_` holds the
  // names accepted so far.
  kept_.clear();
  for (const std::string& name : names) {
    // Searches the whole header, so identifiers and columns the mode does not read can be kept
    // too.
    const auto found = std::find(header_.begin(), header_.end(), name);
    if (found == header_.end()) {
      error = "the CSV header has no column \"" + name + "\" to keep";
      return false;
    }
    const auto column = static_cast<std::size_t>(found - header_.begin());
    if (std::find(kept_.begin(), kept_.end(), column) != kept_.end()) {
      error = "--keep names the column \"" + name + "\" twice";
      return false;
    }
    kept_.push_back(column);
  }
  return true;
}

void CsvLayout::AppendKept(Cells row, std::vector<std::string>& out) const {
  for (std::size_t column : kept_) {
    // Adds one entry per kept column even when the cell is missing. The output finds a row's cells
    // by multiplication, and a skipped entry would shift those of later rows.
    out.emplace_back(column < row.size() ? row[column] : std::string_view());
  }
}

std::string_view CsvLayout::SpellIdOf(Cells row) const {
  return spellIdColumn_ ? row[*spellIdColumn_] : std::string_view();
}

std::string_view CsvLayout::EpisodeIdOf(Cells row) const {
  return idColumn_ ? row[*idColumn_] : std::string_view();
}

std::string_view CsvLayout::NumberedColumn(std::string_view field, std::string_view index) const {
  std::size_t position = 0;
  const auto [end, failure] = std::from_chars(index.data(), index.data() + index.size(), position);
  // The whole index must be a number: "2x" stops early, "-1" does not parse and a value too large
  // reports a range error, and each gives "".
  if (index.empty() || failure != std::errc() || end != index.data() + index.size()) return {};
  for (const List& list : lists_) {
    if (list.name != field) continue;
    // `index` counts positions in the sorted columns, not the numbers in their names: with
    // Diagnosis_1 and Diagnosis_3, index 1 is Diagnosis_3.
    if (position >= list.numbered.size()) return {};
    return header_[list.numbered[position].second];
  }
  return {};
}

void CsvLayout::WriteEpisode(Cells row, JsonWriter& writer) const {
  writer.StartObject();
  for (const Single& single : singles_) {
    if (row[single.column].empty()) continue;
    WriteString(writer, single.name);
    WriteString(writer, row[single.column]);
  }
  std::vector<std::string_view> codes;
  for (const List& list : lists_) {
    codes.clear();
    if (list.wholeColumn) {
      std::string_view cell = row[*list.wholeColumn];
      // The bound is `<=` so that text ending in ';' yields a last empty code. "A; ;B;" gives "A",
      // "", "B", ""; the trailing one is dropped below and the middle one stays. An empty cell
      // gives one empty code and so no list.
      for (std::size_t start = 0; start <= cell.size();) {
        const std::size_t end = std::min(cell.find(';', start), cell.size());
        codes.push_back(Trimmed(cell.substr(start, end - start)));
        start = end + 1;
      }
    } else {
      // These cells are taken untrimmed, unlike the codes above, so a cell of spaces counts as a
      // code. A gap in the numbering adds no entry.
      for (const auto& [number, column] : list.numbered) codes.push_back(row[column]);
    }
    while (!codes.empty() && codes.back().empty()) codes.pop_back();
    if (codes.empty()) continue;
    WriteString(writer, list.name);
    writer.StartArray();
    for (std::string_view code : codes) WriteString(writer, code);
    writer.EndArray();
  }
  writer.EndObject();
}

}  // namespace grouper::host
