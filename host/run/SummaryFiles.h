// The summary of a run as files to keep: the whole HRG frequency table and error table as
// CSV, the same and every other count as one JSON document, and a page of charts that
// shows that document.
#ifndef GROUPER_HOST_RUN_SUMMARYFILES_H_
#define GROUPER_HOST_RUN_SUMMARYFILES_H_

#include <functional>
#include <string>
#include <string_view>

#include "run/RunSummary.h"
#include "run/SpreadsheetDamage.h"

namespace grouper::host {

// The text of an HRG from the reference data's code table; "" when it has none.
using HrgText = std::function<std::string(std::string_view hrg)>;

// One table of lines "Table,Mode,HRG,Text,Field,Message,Count,Share": an "HRG" line for
// each mode's HRG, then an "Error" line for each field and message, most frequent first,
// then a "Damage" line for each field that shows spreadsheet damage (its sentence as the
// message). The share of an HRG is of its mode's HRGs; that of an error, of all errors.
std::string SummaryCsv(const RunSummary& summary, const HrgText& text,
                       const std::vector<SpreadsheetDamage>& damage);

// The summary as one JSON document (its members are described in docs/command-line.md);
// `unit` names the output records ("rows", "lines").
std::string SummaryJson(const RunSummary& summary, const HrgText& text, std::string_view unit,
                        const std::vector<SpreadsheetDamage>& damage);

// One self-contained HTML page that draws `summaryJson` with the summary report script.
std::string SummaryReportPage(std::string_view summaryJson);

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_SUMMARYFILES_H_
