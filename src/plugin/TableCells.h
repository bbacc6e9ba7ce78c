// The output cells of a grouped table, slice by slice: each spell's answer read into the
// cells of its rows, column by column, as the table export gives them (TableProcess.h).
#ifndef GROUPER_PLUGIN_TABLECELLS_H_
#define GROUPER_PLUGIN_TABLECELLS_H_

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/TablePlan.h"
#include "plugin/TableProcess.h"

namespace grouper {

// The texts a thread reuses while it writes the cells of row after row.
struct CellScratch {
  std::string spellErrors;  // the spell's errors, readable
  std::string errors;       // the row's errors, readable
  std::string joined;       // a list's codes joined with ";"
};

// The cells of a slice of rows: a TableColumn per output column, its cells row by row.
class TableCells {
 public:
  TableCells() = default;
  explicit TableCells(std::size_t columns) : columns_(columns) {}

  // Writes the cells of the `rows` rows of one spell from its answer (an object, or the
  // empty object for an answer that could not be read), in the plan's column order.
  void WriteRows(const TablePlan& plan, const rapidjson::Value& spell, uint32_t rows,
                 CellScratch& scratch);

  std::vector<TableColumn>& columns() { return columns_; }

 private:
  void Text(std::size_t column, std::string_view text, bool present);
  void Item(std::size_t column, const rapidjson::Value& part, const std::string& field,
            std::string& joined);
  void Trace(std::size_t column, const rapidjson::Value& part);

  std::vector<TableColumn> columns_;
};

}  // namespace grouper

#endif  // GROUPER_PLUGIN_TABLECELLS_H_
