// Writes CSV rows the way the CSV reader reads them: a field that holds the delimiter, a
// quotation mark or a line break is quoted, with its quotation marks doubled.
#ifndef GROUPER_HOST_CSV_CSVWRITER_H_
#define GROUPER_HOST_CSV_CSVWRITER_H_

#include <string>
#include <vector>

namespace grouper::host {

// Appends `fields` as one row, separated by `delimiter` and ended by a line feed, to `out`.
void AppendCsvRow(const std::vector<std::string>& fields, std::string& out, char delimiter = ',');

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVWRITER_H_
