// The load report of the last preparation as the JSON text that CS_LastPrepareReport
// gives: the folder, whether it loaded, whether it is damaged and why, and per file its
// bytes, rows and where and why its reading ended.
#ifndef GROUPER_PLUGIN_LOADREPORTJSON_H_
#define GROUPER_PLUGIN_LOADREPORTJSON_H_

#include <string>

#include "refdata/LoadReport.h"

namespace grouper {

// The report when no folder has been loaded: before the first preparation, and after
// one that named no folder.
inline constexpr char kNoLoadReportJson[] =
    R"({"folder":null,"loaded":false,"damaged":false,"defects":[],"files":[]})";

// `report` as one compact JSON object:
//   {"folder":"...","loaded":true,"damaged":false,"defects":["..."],
//    "files":[{"file":"Lists.csv.enc","bytes":5200,"rows":331,"end":"fill row",
//              "tableEmpty":false,"digest":"matches","text":"5200 bytes, 331 rows"}, ...],
//    "manifest":"checked"}
// "manifest" is "absent", "checked" or "unreadable". A file entry also has "row" (the row
// that ended the reading) when one did, "fields" and "rowsAfter" for a row of the wrong
// field count, "problem" when the file could not be opened, "nonTextRows" and
// "firstNonTextRow" when rows hold bytes that are no text, "cutRow" for a last row
// without its line feed, and "digest" when a manifest was checked. kNoLoadReportJson
// when the report was never attempted.
std::string LoadReportJson(const LoadReport& report);

}  // namespace grouper

#endif  // GROUPER_PLUGIN_LOADREPORTJSON_H_
