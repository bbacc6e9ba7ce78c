/*
 * Renders a run's counts as CSV text, as a JSON document and as an HTML page. The CSV and JSON
 * builders fetch the tables from the summary, add up totals from those same tables and divide by
 * them for the shares; both take the spreadsheet damage as a list the caller has already found.
 * The page builder works from JSON text alone, so the document has to be built before the page.
 * Results come back as strings, and no state is kept between calls.
 */
#include "run/SummaryFiles.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <vector>

#include "run/report/SummaryReport.h"

namespace grouper::host {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Where the page template takes the summary document and the script.
constexpr std::string_view kSummarySlot = "/*SUMMARY-JSON*/";
constexpr std::string_view kScriptSlot = "/*SUMMARY-SCRIPT*/";

// Each mode's total of a table's counts, for the shares.
std::map<std::string, uint64_t, std::less<>> TotalsByMode(const std::vector<CodeCount>& table) {
  // A mode gets its entry at its first row, so every mode in the table has a total. Callers rely
  // on this when they use the result of find() unchecked, which holds only for rows of the same
  // table.
  std::map<std::string, uint64_t, std::less<>> totals;
  for (const CodeCount& entry : table) totals[entry.mode] += entry.count;
  return totals;
}

double Share(uint64_t count, uint64_t total) {
  // A total of zero gives 0 instead of a NaN, which RapidJSON's writer refuses by default.
  // Otherwise 3 of 12 gives 0.25.
  return total == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(total);
}

uint64_t ErrorTotal(const std::vector<ErrorCount>& errors) {
  uint64_t total = 0;
  for (const ErrorCount& error : errors) total += error.count;
  return total;
}

// A CSV cell: quoted when it holds a comma, a quotation mark or a line break.
void AppendCell(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(cell);
    return;
  }
  out += '"';
  for (char c : cell) {
    // A quotation mark inside a quoted cell is doubled, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The cells are only views, but callers may pass temporaries such as the result of std::to_string:
// these live until the calling statement ends, and by then their text is copied into `out`.
void AppendLine(std::string& out, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) out += ',';
    first = false;
    AppendCell(out, cell);
  }
  out += '\n';
}

std::string ShareText(double share) {
  // A share lies between 0 and 1 and takes eight characters, as in 0.333333 for 1 of 3, so the
  // buffer has ample room.
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", share);
  return text;
}

// Passes the length along, because a string_view need not end in a null character.
void Text(JsonWriter& writer, std::string_view text) {
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// Writes one whole object as a value, so the caller must have written its key just before.
void WriteOutcomes(JsonWriter& writer, const OutcomeCounts& counts) {
  writer.StartObject();
  writer.Key("total");
  writer.Uint64(counts.total());
  writer.Key("grouped");
  writer.Uint64(counts.grouped);
  writer.Key("groupedWithErrors");
  writer.Uint64(counts.groupedWithErrors);
  writer.Key("notGrouped");
  writer.Uint64(counts.notGrouped);
  writer.Key("unreadable");
  writer.Uint64(counts.unreadable);
  writer.EndObject();
}

// A frequency table: mode, the code under `codeName`, its text when `text` is given,
// count and share of the mode's total.
void WriteCodeTable(JsonWriter& writer, const char* name, const char* codeName,
                    const std::vector<CodeCount>& table, const HrgText* text) {
  const auto totals = TotalsByMode(table);
  writer.Key(name);
  writer.StartArray();
  for (const CodeCount& entry : table) {
    writer.StartObject();
    writer.Key("mode");
    Text(writer, entry.mode);
    writer.Key(codeName);
    Text(writer, entry.code);
    // With no lookup given, the "text" member is left out altogether rather than written empty.
    if (text != nullptr) {
      writer.Key("text");
      Text(writer, (*text)(entry.code));
    }
    writer.Key("count");
    writer.Uint64(entry.count);
    writer.Key("share");
    writer.Double(Share(entry.count, totals.find(entry.mode)->second));
    writer.EndObject();
  }
  writer.EndArray();
}

}  // namespace

std::string SummaryCsv(const RunSummary& summary, const HrgText& text,
                       const std::vector<SpreadsheetDamage>& damage) {
  std::string out;
  // Sets the column order for all the lines below: each gives eight cells, with "" where a column
  // does not apply, so that the columns stay aligned.
  AppendLine(out, {"Table", "Mode", "HRG", "Text", "Field", "Message", "Count", "Share"});
  const std::vector<CodeCount> hrgs = summary.HrgTable();
  const auto totals = TotalsByMode(hrgs);
  for (const CodeCount& entry : hrgs) {
    AppendLine(
        out, {"HRG", entry.mode, entry.code, text(entry.code), "", "", std::to_string(entry.count),
              ShareText(Share(entry.count, totals.find(entry.mode)->second))});
  }
  const std::vector<ErrorCount> errors = summary.ErrorTable();
  const uint64_t errorTotal = ErrorTotal(errors);
  for (const ErrorCount& error : errors) {
    AppendLine(out, {"Error", "", "", "", error.field, error.message, std::to_string(error.count),
                     ShareText(Share(error.count, errorTotal))});
  }
  // Damage lines leave the share empty, since no total is worked out for them.
  for (const SpreadsheetDamage& entry : damage) {
    AppendLine(out, {"Damage", entry.mode, "", "", entry.field, entry.Sentence(),
                     std::to_string(entry.count), ""});
  }
  return out;
}

std::string SummaryJson(const RunSummary& summary, const HrgText& text, std::string_view unit,
                        const std::vector<SpreadsheetDamage>& damage) {
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  // The writer emits members in the order of these calls. Each key needs exactly one value after
  // it, and each start its matching end, or the document is malformed.
  writer.StartObject();
  writer.Key("spells");
  WriteOutcomes(writer, summary.spells());
  writer.Key("episodes");
  WriteOutcomes(writer, summary.episodes());
  writer.Key("output");
  writer.StartObject();
  writer.Key("unit");
  Text(writer, unit);
  writer.Key("count");
  writer.Uint64(summary.outputRecords());
  writer.EndObject();
  writer.Key("modes");
  writer.StartArray();
  for (const ModeTotals& mode : summary.ModeTable()) {
    writer.StartObject();
    writer.Key("mode");
    Text(writer, mode.mode);
    writer.Key("spells");
    WriteOutcomes(writer, mode.spells);
    writer.Key("episodes");
    WriteOutcomes(writer, mode.episodes);
    writer.EndObject();
  }
  writer.EndArray();
  WriteCodeTable(writer, "hrgs", "hrg", summary.HrgTable(), &text);
  // Flags use the same table layout as HRGs but have no text to look up, hence the null pointer.
  WriteCodeTable(writer, "groupingMethodFlags", "flag", summary.GroupingMethodFlagTable(), nullptr);
  WriteCodeTable(writer, "unbundledHrgs", "hrg", summary.UnbundledHrgTable(), &text);
  const std::vector<ErrorCount> errors = summary.ErrorTable();
  const uint64_t errorTotal = ErrorTotal(errors);
  writer.Key("errors");
  writer.StartArray();
  for (const ErrorCount& error : errors) {
    writer.StartObject();
    writer.Key("field");
    Text(writer, error.field);
    writer.Key("message");
    Text(writer, error.message);
    writer.Key("count");
    writer.Uint64(error.count);
    writer.Key("share");
    writer.Double(Share(error.count, errorTotal));
    writer.EndObject();
  }
  writer.EndArray();
  writer.Key("spreadsheetDamage");
  writer.StartArray();
  for (const SpreadsheetDamage& entry : damage) {
    writer.StartObject();
    writer.Key("mode");
    Text(writer, entry.mode);
    writer.Key("field");
    Text(writer, entry.field);
    writer.Key("kind");
    Text(writer, entry.KindName());
    writer.Key("count");
    writer.Uint64(entry.count);
    writer.Key("example");
    Text(writer, entry.example);
    writer.Key("restored");
    Text(writer, entry.restored);
    writer.Key("advice");
    Text(writer, entry.Sentence());
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string SummaryReportPage(std::string_view summaryJson) {
  // Inside a script element, "</" could end it early: "<\/" reads the same in JSON.
  std::string json;
  for (std::size_t i = 0; i < summaryJson.size(); ++i) {
    // Only the "<" is replaced here; the slash is copied on the next turn, so "</b>" becomes
    // "<\/b>". The bounds test lets a "<" at the very end through unchanged.
    if (summaryJson[i] == '<' && i + 1 < summaryJson.size() && summaryJson[i + 1] == '/') {
      json += "<\\";
    } else {
      json += summaryJson[i];
    }
  }
  // The script is written without "</" (a test holds it to that).
  std::string page(report::SummaryReportHtml());
  // The script goes in before the JSON, so that run data which happens to contain the script
  // marker is never searched for it. Both markers must be in the template: find() would otherwise
  // return npos, and replace() throws std::out_of_range for that.
  page.replace(page.find(kScriptSlot), kScriptSlot.size(), report::SummaryReportScript());
  page.replace(page.find(kSummarySlot), kSummarySlot.size(), json);
  return page;
}

}  // namespace grouper::host
