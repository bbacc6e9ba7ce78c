/*
 * Parses the tab-separated lines of a plan into a TablePlan, and maps an entry of a numbered list
 * back to the user's column name. ReadTablePlan splits the text into lines and the lines into
 * parts, passes column numbers through ReadColumn, and stops at the first line it cannot take,
 * leaving the plan partly filled. Items and output fields keep the order of their lines, whereas a
 * later mode or id line replaces an earlier one.
 */
#include "plugin/TablePlan.h"

#include <charconv>
#include <utility>

namespace grouper {

// Empty parts are kept and there is always at least one, so parts[0] exists even for empty text;
// "A,,B" gives three parts. The views last only as long as the text.
std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

namespace {

// The whole text must be one number below the count: with 4 columns "3" passes, while "4", "3x"
// and "" are refused.
bool ReadColumn(std::string_view text, uint32_t columnCount, uint32_t& column) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), column);
  return problem == std::errc() && end == text.data() + text.size() && column < columnCount;
}

}  // namespace

bool ReadTablePlan(std::string_view text, uint32_t columnCount, TablePlan& plan,
                   std::string& error) {
  for (std::string_view line : SplitText(text, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string_view> parts = SplitText(line, '\t');
    const std::string_view kind = parts[0];
    bool understood = true;
    if (kind == "G" && parts.size() == 2) {
      // Kept exactly as written, because it is pasted into the request as JSON and must bring its
      // own quotes.
      plan.group = parts[1];
    } else if (kind == "I" && parts.size() == 2) {
      uint32_t column = 0;
      understood = ReadColumn(parts[1], columnCount, column);
      plan.idColumn = column;
    } else if ((kind == "S" || kind == "W" || kind == "N") && parts.size() == 3) {
      PlanItem item;
      item.kind = kind == "S" ? PlanItemKind::kSingle
                              : (kind == "W" ? PlanItemKind::kWhole : PlanItemKind::kNumbered);
      item.quotedName = std::string(parts[1]) + ":";
      for (std::string_view number : SplitText(parts[2], ',')) {
        uint32_t column = 0;
        // Once one number fails, understood stays false, so a later good number cannot hide it. An
        // accepted item therefore has at least one column, which the request builder relies on
        // when it takes columns[0].
        understood = understood && ReadColumn(number, columnCount, column);
        item.columns.push_back(column);
      }
      plan.items.push_back(std::move(item));
    } else if (kind == "E" && parts.size() == 2) {
      plan.episodeFields.emplace_back(parts[1]);
    } else if (kind == "P" && parts.size() == 2) {
      plan.spellFields.emplace_back(parts[1]);
    } else if (kind == "U" && parts.size() >= 3) {
      std::vector<std::string> names(parts.begin() + 2, parts.end());
      plan.userColumns.emplace_back(std::string(parts[1]), std::move(names));
    } else if (kind == "H" && parts.size() == 1) {
      plan.hideSpell = true;
    } else if (kind == "T" && parts.size() == 1) {
      plan.trace = true;
    } else {
      // A known letter with the wrong number of parts ends up here too.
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

const std::string* TablePlan::UserColumn(std::string_view field, std::string_view index) const {
  if (userColumns.empty() || index.empty()) return nullptr;
  std::size_t entry = 0;
  const auto [end, problem] = std::from_chars(index.data(), index.data() + index.size(), entry);
  if (problem != std::errc() || end != index.data() + index.size()) return nullptr;
  for (const auto& [list, names] : userColumns) {
    // The first entry for a field decides, and the index counts from 0: with names Diag1 and
    // Diag2, "1" gives Diag2 and "2" gives null.
    if (list == field) return entry < names.size() ? &names[entry] : nullptr;
  }
  return nullptr;
}

}  // namespace grouper
