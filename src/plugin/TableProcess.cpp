#include "plugin/TableProcess.h"

#include <pthread.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "plugin/GuardedProcess.h"
#include "protocol/WholeAnswer.h"

namespace grouper {
namespace {

constexpr int32_t kMostThreads = 64;
// A slice of spells that one thread claims at a time.
constexpr uint32_t kSliceSpells = 64;
constexpr std::size_t kFirstAnswerRoom = 64 * 1024;
constexpr char kErrorSeparator[] = "; ";

enum class ItemKind { kSingle, kWhole, kNumbered };

struct PlanItem {
  ItemKind kind = ItemKind::kSingle;
  std::string quotedName;  // with its quotes and a colon: "Age":
  std::vector<uint32_t> columns;
};

// The plan of a table, read from its text.
struct Plan {
  std::string group;  // the mode as a JSON string
  int64_t idColumn = -1;
  std::vector<PlanItem> items;
  std::vector<std::string> episodeFields;
  std::vector<std::string> spellFields;
  bool hideSpell = false;
  bool trace = false;

  std::size_t OutputColumns() const {
    return episodeFields.size() + (hideSpell ? 0 : spellFields.size() + 2) + 2 +
           (trace ? (hideSpell ? 1 : 2) : 0);
  }
};

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

bool ReadColumn(std::string_view text, uint32_t columnCount, uint32_t& column) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), column);
  return problem == std::errc() && end == text.data() + text.size() && column < columnCount;
}

// Reads the plan's text; false, saying why in `error`, when a line is not understood.
bool ReadPlan(std::string_view text, uint32_t columnCount, Plan& plan, std::string& error) {
  for (std::string_view line : Split(text, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string_view> parts = Split(line, '\t');
    const std::string_view kind = parts[0];
    bool understood = true;
    if (kind == "G" && parts.size() == 2) {
      plan.group = parts[1];
    } else if (kind == "I" && parts.size() == 2) {
      uint32_t column = 0;
      understood = ReadColumn(parts[1], columnCount, column);
      plan.idColumn = column;
    } else if ((kind == "S" || kind == "W" || kind == "N") && parts.size() == 3) {
      PlanItem item;
      item.kind =
          kind == "S" ? ItemKind::kSingle : (kind == "W" ? ItemKind::kWhole : ItemKind::kNumbered);
      item.quotedName = std::string(parts[1]) + ":";
      for (std::string_view number : Split(parts[2], ',')) {
        uint32_t column = 0;
        understood = understood && ReadColumn(number, columnCount, column);
        item.columns.push_back(column);
      }
      plan.items.push_back(std::move(item));
    } else if (kind == "E" && parts.size() == 2) {
      plan.episodeFields.emplace_back(parts[1]);
    } else if (kind == "P" && parts.size() == 2) {
      plan.spellFields.emplace_back(parts[1]);
    } else if (kind == "H" && parts.size() == 1) {
      plan.hideSpell = true;
    } else if (kind == "T" && parts.size() == 1) {
      plan.trace = true;
    } else {
      understood = false;
    }
    if (!understood) {
      error = "the table's plan has a line it does not understand: " + std::string(line);
      return false;
    }
  }
  if (plan.group.empty()) {
    error = "the table's plan names no mode";
    return false;
  }
  return true;
}

// Where each cell of the columns starts: cell r of column c is the text from starts[c][r]
// up to the NUL before starts[c][r + 1].
bool IndexColumn(const char* column, uint32_t length, uint32_t rows,
                 std::vector<uint32_t>& starts) {
  starts.resize(static_cast<std::size_t>(rows) + 1);
  uint32_t at = 0;
  for (uint32_t row = 0; row < rows; ++row) {
    starts[row] = at;
    const void* nul = at < length ? std::memchr(column + at, '\0', length - at) : nullptr;
    if (nul == nullptr) return false;
    at = static_cast<uint32_t>(static_cast<const char*>(nul) - column) + 1;
  }
  starts[rows] = at;
  return at == length;
}

// Appends `text` as a JSON string, escaped as Python's json module escapes it.
void AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && c != '"' && c != '\\') {
      out.push_back(c);
      continue;
    }
    out.push_back('\\');
    switch (c) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '\n':
        out.push_back('n');
        break;
      case '\r':
        out.push_back('r');
        break;
      case '\t':
        out.push_back('t');
        break;
      case '\b':
        out.push_back('b');
        break;
      case '\f':
        out.push_back('f');
        break;
      default:
        out += "u00";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
    }
  }
  out.push_back('"');
}

std::string_view TrimmedBlanks(std::string_view code) {
  const std::size_t first = code.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return code.substr(first, code.find_last_not_of(" \t") - first + 1);
}

using JsonValue = rapidjson::Value;

const JsonValue* Member(const JsonValue& part, const char* name) {
  if (!part.IsObject()) return nullptr;
  const auto found = part.FindMember(name);
  return found == part.MemberEnd() ? nullptr : &found->value;
}

std::string_view TextOf(const JsonValue* value) {
  if (value == nullptr || !value->IsString()) return {};
  return std::string_view(value->GetString(), value->GetStringLength());
}

// The readable errors of a part, as the host's CSV output writes them.
void AppendErrors(const JsonValue& part, std::string& out) {
  const JsonValue* errors = Member(part, "Errors");
  if (errors == nullptr || !errors->IsArray()) return;
  for (const JsonValue& error : errors->GetArray()) {
    if (!error.IsObject()) continue;
    if (!out.empty()) out += kErrorSeparator;
    const std::string_view field = TextOf(Member(error, "Field"));
    const std::string_view message = TextOf(Member(error, "Message"));
    const std::string_view value = TextOf(Member(error, "Value"));
    const std::string_view index = TextOf(Member(error, "Index"));
    out += field;
    if (!field.empty() && !message.empty()) {
      out += (message[0] >= 'a' && message[0] <= 'z') ? " " : ": ";
    }
    out += message;
    if (!value.empty()) {
      out += " (value \"";
      out += value;
      out += '"';
      if (!index.empty()) {
        out += ", index ";
        out += index;
      }
      out += ')';
    } else if (!index.empty()) {
      out += " (index ";
      out += index;
      out += ')';
    }
  }
}

bool Succeeded(const JsonValue& part) {
  const JsonValue* success = Member(part, "Success");
  return success != nullptr && success->IsTrue();
}

// The output of a slice of spells, column by column.
class SliceOutput {
 public:
  SliceOutput() = default;
  explicit SliceOutput(std::size_t columns) : columns_(columns) {}

  void Text(std::size_t column, std::string_view text, bool present) {
    columns_[column].texts.append(text);
    columns_[column].texts.push_back('\0');
    columns_[column].present.push_back(present ? '\1' : '\0');
  }

  // The part's item `field`: a text, or a list joined with ";"; absent otherwise.
  void Item(std::size_t column, const JsonValue& part, const std::string& field) {
    const JsonValue* value = Member(part, field.c_str());
    if (value != nullptr && value->IsArray()) {
      std::string joined;
      bool first = true;
      for (const JsonValue& entry : value->GetArray()) {
        if (!entry.IsString()) continue;
        if (!first) joined.push_back(';');
        joined.append(entry.GetString(), entry.GetStringLength());
        first = false;
      }
      Text(column, joined, true);
      return;
    }
    Text(column, TextOf(value), value != nullptr && value->IsString());
  }

  void Trace(std::size_t column, const JsonValue& part) {
    const JsonValue* trace = Member(part, "Trace");
    if (trace == nullptr) {
      Text(column, {}, false);
      return;
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    trace->Accept(writer);
    Text(column, std::string_view(text.GetString(), text.GetSize()), true);
  }

  std::vector<TableColumn>& columns() { return columns_; }

 private:
  std::vector<TableColumn> columns_;
};

// The state the threads of one table share.
class TableRun {
 public:
  TableRun(IProcessor* processor, const TableInput& input, const Plan& plan)
      : processor_(processor),
        input_(input),
        plan_(plan),
        starts_(input.columnCount),
        slices_((input.spells + kSliceSpells - 1) / kSliceSpells),
        columns_(plan.OutputColumns()) {}

  // Indexes the columns, then groups slices of spells until none is left.
  void Work() noexcept {
    try {
      for (uint32_t column; (column = nextColumn_.fetch_add(1)) < input_.columnCount;) {
        try {
          if (!IndexColumn(input_.columns[column], input_.lengths[column], input_.rows,
                           starts_[column])) {
            badColumn_.store(static_cast<int64_t>(column));
          }
        } catch (...) {
          failed_.store(true);
        }
        indexed_.fetch_add(1);
      }
      // The other threads finish indexing the last columns.
      while (indexed_.load() < input_.columnCount) sched_yield();
      if (badColumn_.load() >= 0 || failed_.load()) return;
      std::vector<char> buffer(kFirstAnswerRoom);
      std::string request;
      for (std::size_t slice; (slice = nextSlice_.fetch_add(1)) < slices_.size();) {
        try {
          slices_[slice] = GroupSlice(slice, buffer, request);
        } catch (...) {
          failed_.store(true);
        }
        grouped_.fetch_add(1);
      }
      // The other threads finish their last slices; then each seals columns.
      while (grouped_.load() < slices_.size()) sched_yield();
      if (failed_.load()) return;
      for (std::size_t column; (column = nextSeal_.fetch_add(1)) < columns_.size();) {
        Seal(column);
      }
    } catch (...) {
      failed_.store(true);
    }
  }

  // Hands the sealed columns to the result, or says why there are none.
  void Finish(TableResult& result) {
    if (badColumn_.load() >= 0) {
      result.error = "column " + std::to_string(badColumn_.load()) +
                     " of the table does not hold " + std::to_string(input_.rows) +
                     " cells each ended by a NUL";
      return;
    }
    if (failed_.load()) throw std::bad_alloc();
    result.columns = std::move(columns_);
  }

 private:
  // Joins the slices' cells of one output column in row order, each distinct text once,
  // with each row's code (-1 for an absent item).
  void Seal(std::size_t column) {
    TableColumn& sealed = columns_[column];
    sealed.present.reserve(input_.rows);
    sealed.codes.reserve(input_.rows);
    std::unordered_map<std::string_view, int32_t> codes;
    for (SliceOutput& slice : slices_) {
      const TableColumn& part = slice.columns()[column];
      sealed.present += part.present;
      std::size_t at = 0;
      for (const char present : part.present) {
        const std::size_t end = part.texts.find('\0', at);
        const std::string_view text(part.texts.data() + at, end - at);
        at = end + 1;
        if (present == '\0' && text.empty()) {
          sealed.codes.push_back(-1);
          continue;
        }
        const auto [found, added] = codes.try_emplace(text, static_cast<int32_t>(codes.size()));
        if (added) {
          sealed.texts.append(text);
          sealed.texts.push_back('\0');
        }
        sealed.codes.push_back(found->second);
      }
    }
    // The codes' keys point into the slices, which this column no longer needs.
    codes.clear();
    for (SliceOutput& slice : slices_) slice.columns()[column] = TableColumn();
  }

  std::string_view Cell(uint32_t column, uint32_t row) const {
    const std::vector<uint32_t>& starts = starts_[column];
    return std::string_view(input_.columns[column] + starts[row],
                            starts[row + 1] - starts[row] - 1);
  }

  void AppendEpisode(uint32_t row, std::string& request) const {
    request.push_back('{');
    bool first = true;
    std::vector<std::string_view> codes;
    for (const PlanItem& item : plan_.items) {
      codes.clear();
      if (item.kind == ItemKind::kSingle) {
        const std::string_view text = Cell(item.columns[0], row);
        if (text.empty()) continue;
        if (!first) request.push_back(',');
        request += item.quotedName;
        AppendQuoted(request, text);
        first = false;
        continue;
      }
      if (item.kind == ItemKind::kWhole) {
        for (std::string_view code : Split(Cell(item.columns[0], row), ';')) {
          codes.push_back(TrimmedBlanks(code));
        }
      } else {
        for (uint32_t column : item.columns) codes.push_back(Cell(column, row));
      }
      while (!codes.empty() && codes.back().empty()) codes.pop_back();
      if (codes.empty()) continue;
      if (!first) request.push_back(',');
      request += item.quotedName;
      request.push_back('[');
      for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) request.push_back(',');
        AppendQuoted(request, codes[i]);
      }
      request.push_back(']');
      first = false;
    }
    request.push_back('}');
  }

  void BuildRequest(uint32_t first, uint32_t end, std::string& request) const {
    request.assign(plan_.trace ? "{\"Trace\":true,\"Group\":" : "{\"Group\":");
    request += plan_.group;
    request += ",\"Spell\":{";
    if (plan_.idColumn >= 0) {
      const std::string_view id = Cell(static_cast<uint32_t>(plan_.idColumn), first);
      if (!id.empty()) {
        request += "\"Id\":";
        AppendQuoted(request, id);
        request.push_back(',');
      }
    }
    request += "\"Episodes\":[";
    for (uint32_t row = first; row < end; ++row) {
      if (row > first) request.push_back(',');
      AppendEpisode(row, request);
    }
    request += "]}}";
  }

  void WriteRows(const JsonValue& spell, uint32_t rows, SliceOutput& out) const {
    static const JsonValue kNone(rapidjson::kObjectType);
    const JsonValue* episodes = Member(spell, "Episodes");
    std::string spellErrors;
    AppendErrors(spell, spellErrors);
    const bool spellSucceeded = Succeeded(spell);
    for (uint32_t i = 0; i < rows; ++i) {
      const JsonValue& episode = episodes != nullptr && episodes->IsArray() &&
                                         i < episodes->Size() && (*episodes)[i].IsObject()
                                     ? (*episodes)[i]
                                     : kNone;
      std::size_t column = 0;
      for (const std::string& field : plan_.episodeFields) out.Item(column++, episode, field);
      bool succeeded = Succeeded(episode);
      std::string errors;
      if (plan_.hideSpell) {
        succeeded = succeeded && spellSucceeded;
        errors = spellErrors;
      } else {
        for (const std::string& field : plan_.spellFields) out.Item(column++, spell, field);
        out.Text(column++, {}, spellSucceeded);
        out.Text(column++, spellErrors, true);
      }
      AppendErrors(episode, errors);
      out.Text(column++, {}, succeeded);
      out.Text(column++, errors, true);
      if (plan_.trace) {
        if (!plan_.hideSpell) out.Trace(column++, spell);
        out.Trace(column++, episode);
      }
    }
  }

  SliceOutput GroupSlice(std::size_t slice, std::vector<char>& buffer, std::string& request) const {
    SliceOutput out(plan_.OutputColumns());
    const uint32_t firstSpell = static_cast<uint32_t>(slice) * kSliceSpells;
    const uint32_t endSpell = std::min(input_.spells, firstSpell + kSliceSpells);
    rapidjson::Document answer;
    for (uint32_t spell = firstSpell; spell < endSpell; ++spell) {
      const auto first = static_cast<uint32_t>(input_.spellStarts[spell]);
      const auto end = static_cast<uint32_t>(input_.spellStarts[spell + 1]);
      BuildRequest(first, end, request);
      const std::string_view text = WholeAnswer(buffer, [&](char* into, uint32_t size) {
        return GuardedProcess(processor_, 0, request.c_str(), into, size);
      });
      answer.Parse(text.data(), text.size());
      if (answer.HasParseError()) answer.SetObject();
      WriteRows(answer, end - first, out);
    }
    return out;
  }

  IProcessor* const processor_;  // not owned; may be null
  const TableInput& input_;
  const Plan& plan_;
  std::vector<std::vector<uint32_t>> starts_;  // each column's cell starts
  std::vector<SliceOutput> slices_ = {};       // each slice's output, by its place
  std::vector<TableColumn> columns_;           // the output columns, once sealed
  std::atomic<uint32_t> nextColumn_{0};
  std::atomic<std::size_t> grouped_{0};
  std::atomic<std::size_t> nextSeal_{0};
  std::atomic<uint32_t> indexed_{0};
  std::atomic<std::size_t> nextSlice_{0};
  std::atomic<int64_t> badColumn_{-1};  // a column whose cells do not add up
  std::atomic<bool> failed_{false};     // a thread ran out of memory
};

void* WorkOn(void* run) {
  static_cast<TableRun*>(run)->Work();
  return nullptr;
}

// Whether the spells' starts ascend from row 0 to the last row.
bool SpellsCoverRows(const TableInput& input) {
  if (input.spellStarts == nullptr || input.spellStarts[0] != 0) return false;
  for (uint32_t spell = 0; spell < input.spells; ++spell) {
    if (input.spellStarts[spell + 1] <= input.spellStarts[spell]) return false;
  }
  return static_cast<uint32_t>(input.spellStarts[input.spells]) == input.rows;
}

}  // namespace

void ProcessTable(IProcessor* processor, const TableInput& input, int32_t threads,
                  TableResult& result) {
  Plan plan;
  if (!ReadPlan(input.plan, input.columnCount, plan, result.error)) return;
  if ((input.columnCount > 0 && (input.columns == nullptr || input.lengths == nullptr)) ||
      !SpellsCoverRows(input)) {
    result.error = "the table's spells do not cover its rows in order";
    return;
  }
  TableRun run(processor, input, plan);
  const uint32_t wanted = std::clamp(threads, 1, kMostThreads);
  const uint32_t count = std::max<uint32_t>(1, std::min(wanted, (input.spells + 1) / 2));
  // The helpers are started through the POSIX thread interface for the reason the batch
  // export gives (MinGW's std::thread).
  std::vector<pthread_t> helpers;
  for (uint32_t started = 1; started < count; ++started) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, WorkOn, &run) != 0) break;
    helpers.push_back(thread);
  }
  run.Work();
  for (pthread_t thread : helpers) pthread_join(thread, nullptr);
  run.Finish(result);
}

}  // namespace grouper
