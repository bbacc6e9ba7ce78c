/*
 * Turns finished migration counts into text: a CSV matrix and a short plain summary.
 * MigrationCounts has already sorted the cells and worked out their shares, so the code here only
 * formats. Fractions, percentages and the duration all go through one number formatter, which
 * keeps their rounding alike.
 */
#include "compare/CompareSummary.h"

#include <charconv>

#include "csv/CsvWriter.h"

namespace grouper::host {
namespace {

constexpr std::size_t kSummaryMoves = 5;

// An HRG as the summary names it: "(none)" for a part without one.
std::string Shown(const std::string& hrg) { return hrg.empty() ? "(none)" : hrg; }

}  // namespace

std::string Fixed(double value, int decimals) {
  char text[64];
  // to_chars writes no terminating null, so the string is built up to the end pointer it returns.
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

std::string ShareText(double share) { return Fixed(share, 4); }

// The test for zero keeps 0 / 0 from printing as nan. For example, 1 of 8 gives "12.5".
std::string Percent(uint64_t part, uint64_t whole) {
  return Fixed(whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole),
               1);
}

std::string MatrixCsv(const MigrationCounts& counts) {
  std::string out = "Mode,OldHRG,NewHRG,Count,Share\n";
  for (const MigrationCounts::Move& cell : counts.Matrix()) {
    AppendCsvRow(
        {cell.mode, cell.oldHrg, cell.newHrg, std::to_string(cell.count), ShareText(cell.share)},
        out);
  }
  return out;
}

std::string SummaryText(const MigrationCounts& counts, double seconds) {
  std::string text = "grouper: " + std::to_string(counts.records()) + " records compared in " +
                     Fixed(seconds, 2) + " s: " + std::to_string(counts.changed()) + " changed (" +
                     Percent(counts.changed(), counts.records()) + "%)\n";
  for (const auto& [mode, totals] : counts.modes()) {
    if (totals.records > 0) {
      text += "  " + mode + ": " + std::to_string(totals.records) + " records, " +
              std::to_string(totals.changed) + " changed (" +
              Percent(totals.changed, totals.records) + "%)\n";
    }
    // A mode can get both lines or just this one, as records not compared are left out of
    // totals.records.
    if (totals.notCompared > 0) {
      text += "  " + mode + ": " + std::to_string(totals.notCompared) + " records not compared\n";
    }
  }
  const std::vector<MigrationCounts::Move> moves = counts.LargestMoves(kSummaryMoves);
  // Without a cell whose two HRGs differ the line is left out, even when records changed in other
  // fields.
  if (!moves.empty()) {
    text += "  largest moves:";
    for (std::size_t i = 0; i < moves.size(); ++i) {
      text += (i == 0 ? " " : ", ") + moves[i].mode + " " + Shown(moves[i].oldHrg) + " -> " +
              Shown(moves[i].newHrg) + " (" + std::to_string(moves[i].count) + ")";
    }
    text += "\n";
  }
  if (counts.unreadable() > 0) {
    text += "  " + std::to_string(counts.unreadable()) + " records could not be read\n";
  }
  return text;
}

}  // namespace grouper::host
