#include "plugin/TableProcess.h"

#include <rapidjson/document.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "plugin/GuardedProcess.h"
#include "plugin/HelperThreads.h"
#include "plugin/TableCells.h"
#include "plugin/TablePlan.h"
#include "protocol/JsonWriter.h"
#include "protocol/WholeAnswer.h"

namespace grouper {
namespace {

constexpr int32_t kMostThreads = 64;
// A slice of spells that one thread claims at a time.
constexpr uint32_t kSliceSpells = 64;
constexpr std::size_t kFirstAnswerRoom = 64 * 1024;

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

std::string_view TrimmedBlanks(std::string_view code) {
  const std::size_t first = code.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return code.substr(first, code.find_last_not_of(" \t") - first + 1);
}

// Appends the codes of a cell that separates them with ";", each without its blanks.
void AppendSplitCodes(std::string_view cell, std::vector<std::string_view>& codes) {
  for (std::size_t from = 0;;) {
    const std::size_t at = cell.find(';', from);
    codes.push_back(
        TrimmedBlanks(cell.substr(from, at == std::string_view::npos ? at : at - from)));
    if (at == std::string_view::npos) return;
    from = at + 1;
  }
}

// What a thread reuses from spell to spell and row to row, so that the rows it groups
// allocate only as their texts outgrow what earlier ones left.
struct ThreadScratch {
  std::vector<char> answer = std::vector<char>(kFirstAnswerRoom);
  std::string request;
  std::vector<std::string_view> codes;  // the codes of one list of one row
  CellScratch cells;
};

// The state the threads of one table share.
class TableRun {
 public:
  TableRun(const PreparedState* state, const TableInput& input, const TablePlan& plan)
      : state_(state),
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
      ThreadScratch scratch;
      for (std::size_t slice; (slice = nextSlice_.fetch_add(1)) < slices_.size();) {
        try {
          slices_[slice] = GroupSlice(slice, scratch);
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
    for (TableCells& slice : slices_) {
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
    for (TableCells& slice : slices_) slice.columns()[column] = TableColumn();
  }

  std::string_view Cell(uint32_t column, uint32_t row) const {
    const std::vector<uint32_t>& starts = starts_[column];
    return std::string_view(input_.columns[column] + starts[row],
                            starts[row + 1] - starts[row] - 1);
  }

  void AppendEpisode(uint32_t row, std::string& request,
                     std::vector<std::string_view>& codes) const {
    request.push_back('{');
    bool first = true;
    for (const PlanItem& item : plan_.items) {
      codes.clear();
      if (item.kind == PlanItemKind::kSingle) {
        const std::string_view text = Cell(item.columns[0], row);
        if (text.empty()) continue;
        if (!first) request.push_back(',');
        request += item.quotedName;
        AppendQuotedText(request, text);
        first = false;
        continue;
      }
      if (item.kind == PlanItemKind::kWhole) {
        AppendSplitCodes(Cell(item.columns[0], row), codes);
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
        AppendQuotedText(request, codes[i]);
      }
      request.push_back(']');
      first = false;
    }
    request.push_back('}');
  }

  void BuildRequest(uint32_t first, uint32_t end, std::string& request,
                    std::vector<std::string_view>& codes) const {
    request.assign(plan_.trace ? "{\"Trace\":true,\"Group\":" : "{\"Group\":");
    request += plan_.group;
    request += ",\"Spell\":{";
    if (plan_.idColumn >= 0) {
      const std::string_view id = Cell(static_cast<uint32_t>(plan_.idColumn), first);
      if (!id.empty()) {
        request += "\"Id\":";
        AppendQuotedText(request, id);
        request.push_back(',');
      }
    }
    request += "\"Episodes\":[";
    for (uint32_t row = first; row < end; ++row) {
      if (row > first) request.push_back(',');
      AppendEpisode(row, request, codes);
    }
    request += "]}}";
  }

  TableCells GroupSlice(std::size_t slice, ThreadScratch& scratch) const {
    TableCells out(plan_.OutputColumns());
    const uint32_t firstSpell = static_cast<uint32_t>(slice) * kSliceSpells;
    const uint32_t endSpell = std::min(input_.spells, firstSpell + kSliceSpells);
    rapidjson::Document answer;
    for (uint32_t spell = firstSpell; spell < endSpell; ++spell) {
      const auto first = static_cast<uint32_t>(input_.spellStarts[spell]);
      const auto end = static_cast<uint32_t>(input_.spellStarts[spell + 1]);
      BuildRequest(first, end, scratch.request, scratch.codes);
      const std::string_view text = WholeAnswer(scratch.answer, [&](char* into, uint32_t size) {
        return GuardedProcess(state_, scratch.request.c_str(), into, size);
      });
      answer.Parse(text.data(), text.size());
      if (answer.HasParseError()) answer.SetObject();
      out.WriteRows(plan_, answer, end - first, scratch.cells);
    }
    return out;
  }

  const PreparedState* const state_;  // not owned; may be null
  const TableInput& input_;
  const TablePlan& plan_;
  std::vector<std::vector<uint32_t>> starts_;  // each column's cell starts
  std::vector<TableCells> slices_ = {};        // each slice's output, by its place
  std::vector<TableColumn> columns_;           // the output columns, once sealed
  std::atomic<uint32_t> nextColumn_{0};
  std::atomic<std::size_t> grouped_{0};
  std::atomic<std::size_t> nextSeal_{0};
  std::atomic<uint32_t> indexed_{0};
  std::atomic<std::size_t> nextSlice_{0};
  std::atomic<int64_t> badColumn_{-1};  // a column whose cells do not add up
  std::atomic<bool> failed_{false};     // a thread ran out of memory
};

// Whether the spells' starts ascend from row 0 to the last row.
bool SpellsCoverRows(const TableInput& input) {
  if (input.spellStarts == nullptr || input.spellStarts[0] != 0) return false;
  for (uint32_t spell = 0; spell < input.spells; ++spell) {
    if (input.spellStarts[spell + 1] <= input.spellStarts[spell]) return false;
  }
  return static_cast<uint32_t>(input.spellStarts[input.spells]) == input.rows;
}

}  // namespace

void ProcessTable(const PreparedState* state, const TableInput& input, int32_t threads,
                  TableResult& result) {
  TablePlan plan;
  if (!ReadTablePlan(input.plan, input.columnCount, plan, result.error)) return;
  if ((input.columnCount > 0 && (input.columns == nullptr || input.lengths == nullptr)) ||
      !SpellsCoverRows(input)) {
    result.error = "the table's spells do not cover its rows in order";
    return;
  }
  TableRun run(state, input, plan);
  const uint32_t wanted = std::clamp(threads, 1, kMostThreads);
  const uint32_t count = std::max<uint32_t>(1, std::min(wanted, (input.spells + 1) / 2));
  {
    // The threads that do start, and this one, group the table.
    HelperThreads helpers(run, static_cast<int32_t>(count) - 1);
    run.Work();
  }
  run.Finish(result);
}

}  // namespace grouper
