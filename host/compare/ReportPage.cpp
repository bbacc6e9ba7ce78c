/*
 * Builds the page as one string: ReportPage writes the head, the heading and the notes, then joins
 * the sections, each made by a function that only reads the counts. Rows are put together from
 * Cell through Row to Table, and these insert their input as HTML unchanged. Text that comes from
 * the data must therefore pass through Escaped or Hrg, once, before it reaches them.
 */
#include "compare/ReportPage.h"

#include <algorithm>
#include <cstdint>

#include "compare/CompareSummary.h"

namespace grouper::host {
namespace {

// Bounds the chart only; the matrix at the page's end still lists every cell.
constexpr std::size_t kChartedMoves = 20;

constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
    "th,td{border:1px solid #ccc;padding:0.2em 0.6em;text-align:left}"
    "td.n{text-align:right}"
    ".bar{display:flex;align-items:center;margin:2px 0}"
    ".bar .label{width:22em}"
    ".bar .fill{background:#3a7bd5;height:1em;margin-right:0.4em}"
    ".note{color:#a40}";

// `text` with the characters that HTML gives a meaning escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  // Going character by character keeps an ampersand just written from being escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The result is HTML already, so callers must not escape it a second time. An empty HRG gets a
// visible label instead of a blank.
std::string Hrg(const std::string& hrg) { return hrg.empty() ? "(none)" : Escaped(hrg); }

// `number` adds the class that the style sheet aligns to the right.
std::string Cell(const std::string& html, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + html + "</td>";
}

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells) row += cell;
  return row + "</tr>\n";
}

// `id` and `heads` go in unescaped, which suits the literals passed here.
std::string Table(const char* id, const std::vector<const char*>& heads, const std::string& rows) {
  std::string table = std::string("<table id=\"") + id + "\"><thead><tr>";
  for (const char* head : heads) table += std::string("<th>") + head + "</th>";
  return table + "</tr></thead><tbody>\n" + rows + "</tbody></table>\n";
}

std::string Totals(const MigrationCounts& counts) {
  std::string rows;
  for (const auto& [mode, totals] : counts.modes()) {
    // The share is taken of the records compared; those left out stand in their own column and do
    // not lower it.
    rows += Row({Cell(Escaped(mode)), Cell(std::to_string(totals.records), true),
                 Cell(std::to_string(totals.changed), true),
                 Cell(Percent(totals.changed, totals.records) + "%", true),
                 Cell(std::to_string(totals.notCompared), true)});
  }
  // The sums over all modes; the last cell stays blank because no total of the records left out is
  // taken here.
  rows += Row({Cell("All"), Cell(std::to_string(counts.records()), true),
               Cell(std::to_string(counts.changed()), true),
               Cell(Percent(counts.changed(), counts.records()) + "%", true), Cell("", true)});
  return "<h2>Totals</h2>\n" +
         Table("totals", {"Mode", "Records", "Changed", "Share changed", "Not compared"}, rows);
}

std::string MovesChart(const MigrationCounts& counts) {
  const std::vector<MigrationCounts::Move> moves = counts.LargestMoves(kChartedMoves);
  std::string html = "<h2>Largest moves</h2>\n<div id=\"moves\">\n";
  if (moves.empty()) html += "<p>No HRG changed.</p>\n";
  // LargestMoves puts the largest count first, so the front sets the scale. The 1 stands in when
  // there are no moves, where front() must not be called.
  const uint64_t largest = moves.empty() ? 1 : moves.front().count;
  for (const MigrationCounts::Move& move : moves) {
    // The longest bar takes 60 percent of the line and the others are in proportion to it: with a
    // largest count of 200, a move of 50 gets 60 * 50 / 200 = 15 percent.
    const std::string width =
        Fixed(60.0 * static_cast<double>(move.count) / static_cast<double>(largest), 1);
    html += "<div class=\"bar\"><span class=\"label\">" + Escaped(move.mode) + " " +
            Hrg(move.oldHrg) + " &rarr; " + Hrg(move.newHrg) +
            "</span><span class=\"fill\" style=\"width:" + width +
            "%\"></span><span class=\"count\">" + std::to_string(move.count) + "</span></div>\n";
  }
  return html + "</div>\n";
}

// Serves both directions: `side` picks the HRGs as well as the title, the table's id and the
// heading of the count column.
std::string OnlyUnder(const MigrationCounts& counts, MigrationCounts::ReleaseSide side) {
  const bool appearing = side == MigrationCounts::kNew;
  std::string rows;
  for (const auto& [mode, hrgs] : counts.OnlyUnder(side)) {
    for (const auto& [hrg, count] : hrgs) {
      rows += Row({Cell(Escaped(mode)), Cell(Hrg(hrg)), Cell(std::to_string(count), true)});
    }
  }
  return std::string("<h2>") + (appearing ? "HRGs that appear" : "HRGs that disappear") +
         "</h2>\n" +
         Table(appearing ? "appearing" : "disappearing",
               {"Mode", "HRG",
                appearing ? "Parts under the new release" : "Parts under the old release"},
               rows);
}

std::string ErrorChanges(const MigrationCounts& counts) {
  std::vector<std::pair<std::string, std::array<uint64_t, 2>>> changed;
  for (const auto& [kind, pair] : counts.errors()) {
    // A kind with equal counts under both releases is dropped, even if the errors fell on
    // different parts.
    if (pair[0] != pair[1]) changed.emplace_back(kind, pair);
  }
  const auto growth = [](const std::array<uint64_t, 2>& pair) {
    // Made signed before subtracting, as the unsigned difference would wrap when errors shrink: 5
    // old and 3 new must give -2.
    return static_cast<int64_t>(pair[1]) - static_cast<int64_t>(pair[0]);
  };
  // The greatest growth comes first and the greatest drop last, as in +4, +1, -3. The stable sort
  // leaves kinds of equal change in the map's order, by name.
  std::stable_sort(changed.begin(), changed.end(), [&](const auto& a, const auto& b) {
    return growth(a.second) > growth(b.second);
  });
  std::string rows;
  for (const auto& [kind, pair] : changed) {
    const int64_t change = growth(pair);
    // A negative number brings its own sign, so only growth needs one added.
    rows += Row({Cell(Escaped(kind)), Cell(std::to_string(pair[0]), true),
                 Cell(std::to_string(pair[1]), true),
                 Cell((change > 0 ? "+" : "") + std::to_string(change), true)});
  }
  return "<h2>Errors that grew or shrank</h2>\n" +
         Table("errors", {"Error", "Old release", "New release", "Change"}, rows);
}

std::string Matrix(const MigrationCounts& counts) {
  std::string rows;
  for (const MigrationCounts::Move& cell : counts.Matrix()) {
    // `share` is a fraction, hence the factor: 0.125 is shown as 12.5 percent.
    rows += Row({Cell(Escaped(cell.mode)), Cell(Hrg(cell.oldHrg)), Cell(Hrg(cell.newHrg)),
                 Cell(std::to_string(cell.count), true),
                 Cell(Fixed(100.0 * cell.share, 2) + "%", true)});
  }
  return "<h2>Migration matrix</h2>\n" +
         Table("matrix", {"Mode", "Old HRG", "New HRG", "Count", "Share of the old HRG"}, rows);
}

}  // namespace

std::string ReportPage(const MigrationCounts& counts, const ReportHeading& heading) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>What the new release moves</title><style>";
  page += kStyle;
  page += "</style></head><body>\n<h1>What the new release moves</h1>\n";
  page += "<p>Old release: <span id=\"old-release\">" + Escaped(heading.oldRelease) +
          "</span><br>New release: <span id=\"new-release\">" + Escaped(heading.newRelease) +
          "</span></p>\n";
  for (const std::string& note : heading.notes) {
    // The full stop is added here, so a note must come without one.
    page += "<p class=\"note\">" + Escaped(note) + ".</p>\n";
  }
  // These records belong to no mode's row in the totals, so they are told here, and only when
  // there are some.
  if (counts.unreadable() > 0) {
    page += "<p class=\"note\">" + std::to_string(counts.unreadable()) +
            " records could not be read.</p>\n";
  }
  page += Totals(counts) + MovesChart(counts) + OnlyUnder(counts, MigrationCounts::kNew) +
          OnlyUnder(counts, MigrationCounts::kOld) + ErrorChanges(counts) + Matrix(counts);
  return page + "</body></html>\n";
}

}  // namespace grouper::host
