// Grouping a table of episodes held as columns in one call, for hosts whose rows are already
// in memory column by column (the Python binding's DataFrames): each spell's request is
// built from its rows, grouped as CS_Process groups it on threads of the library's own, and
// its answer is read back into output columns, one cell per row, so the host never writes
// or reads JSON itself.
#ifndef GROUPER_PLUGIN_TABLEPROCESS_H_
#define GROUPER_PLUGIN_TABLEPROCESS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/PreparedState.h"

namespace grouper {

// The input of a table: `columnCount` columns of `rows` cells, each column `lengths[c]` bytes
// at `columns[c]` holding its cells in row order, each ended by a NUL (an empty cell is an
// absent item). `spellStarts` holds `spells + 1` ascending row numbers: spell s is the rows
// from spellStarts[s] up to spellStarts[s + 1].
//
// `plan` says how rows become requests and answers become cells, one instruction a line,
// its parts separated by tabs; a name is written as its JSON string (quotes included):
//   G name            the request's "Group"
//   I column          the column whose cell in a spell's first row is the spell's "Id"
//   S name column     an item from one cell
//   W name column     a list from one cell of codes separated by ";" (blanks trimmed)
//   N name c1,c2,...  a list from numbered cells, in list order
//   E field           an output column of the episode's item `field`
//   P field           an output column of the spell part's item `field`
//   H                 the spell part only wraps the row: its errors lead the row's, and
//                     the row succeeds only when both do; no spell columns
//   T                 ask for the trace: "SpellTrace" (without H) and "Trace" columns
//   U field n1 n2 ... the names of the numbered columns of the list `field`, in list order:
//                     an error of entry i is named by the i-th (as the host's CSV names it)
// Lists and items go into each episode in the plan's order; trailing empty codes of a list
// are dropped, and a list with no code left is absent.
struct TableInput {
  std::string_view plan;
  const char* const* columns = nullptr;
  const uint32_t* lengths = nullptr;
  uint32_t columnCount = 0;
  uint32_t rows = 0;
  const int32_t* spellStarts = nullptr;
  uint32_t spells = 0;
};

// One output column: `texts` holds its distinct cells, each ended by a NUL, `codes` for
// each row the number of its cell in `texts` (-1: the item was absent), and `present` a
// byte per row: for "Success" and "SpellSuccess" the row's outcome (1 or 0), otherwise
// whether the item was there. (While a slice of rows is grouped, `texts` holds its cells
// row by row and `codes` is empty.)
struct TableColumn {
  std::string texts;
  std::string present;
  std::vector<int32_t> codes;
};

// The grouped table: its output columns in this order: each E field; without H each P
// field, "SpellSuccess" and "SpellErrors"; "Success" and "Errors"; with T the trace
// columns. `error` says why the table could not be grouped (then there are no columns).
struct TableResult {
  std::vector<TableColumn> columns;
  std::string error;
};

// Groups the table on the prepared state `state` (null when the plug-in could not be
// constructed), every spell on that one, on up to `threads` threads (below 1: one; at most
// 64). Throws only std::bad_alloc.
void ProcessTable(const PreparedState* state, const TableInput& input, int32_t threads,
                  TableResult& result);

}  // namespace grouper

#endif  // GROUPER_PLUGIN_TABLEPROCESS_H_
