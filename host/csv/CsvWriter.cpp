/*
 * Appends each field as it stands, or quoted when a byte in it would otherwise be read as CSV
 * syntax.
 */
#include "csv/CsvWriter.h"

namespace grouper::host {

void AppendCsvRow(const std::vector<std::string>& fields, std::string& out, char delimiter) {
  // The closing NUL only ends the set for find_first_of.
  const char quoted[] = {delimiter, '"', '\r', '\n', '\0'};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += delimiter;
    const std::string& field = fields[i];
    if (field.find_first_of(quoted) == std::string::npos) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += '\n';
}

}  // namespace grouper::host
