// The plan of a table for the table export: how its rows become a mode's requests and its
// answers become output columns, read from the plan's text (TableProcess.h gives its lines).
#ifndef GROUPER_PLUGIN_TABLEPLAN_H_
#define GROUPER_PLUGIN_TABLEPLAN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grouper {

enum class PlanItemKind { kSingle, kWhole, kNumbered };

// An item of each episode: from one cell, a list from one cell of codes separated by ";", or
// a list from numbered cells.
struct PlanItem {
  PlanItemKind kind = PlanItemKind::kSingle;
  std::string quotedName;  // with its quotes and a colon: "Age":
  std::vector<uint32_t> columns;
};

// The plan of a table, read from its text.
struct TablePlan {
  std::string group;  // the mode as a JSON string
  int64_t idColumn = -1;
  std::vector<PlanItem> items;
  std::vector<std::string> episodeFields;
  std::vector<std::string> spellFields;
  bool hideSpell = false;
  bool trace = false;
  // For each list read from numbered columns, its field and the columns' names in list
  // order, so that its errors name the column the user wrote.
  std::vector<std::pair<std::string, std::vector<std::string>>> userColumns;

  // The column the user wrote for entry `index` of the list `field`; null when the list
  // did not come from numbered columns or has no such entry.
  const std::string* UserColumn(std::string_view field, std::string_view index) const;

  std::size_t OutputColumns() const {
    return episodeFields.size() + (hideSpell ? 0 : spellFields.size() + 2) + 2 +
           (trace ? (hideSpell ? 1 : 2) : 0);
  }
};

// The text split at each `separator`.
std::vector<std::string_view> SplitText(std::string_view text, char separator);

// Reads the plan's text, its column numbers below `columnCount`; false, saying why in
// `error`, when a line is not understood or no mode is named.
bool ReadTablePlan(std::string_view text, uint32_t columnCount, TablePlan& plan,
                   std::string& error);

}  // namespace grouper

#endif  // GROUPER_PLUGIN_TABLEPLAN_H_
