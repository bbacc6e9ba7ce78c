// What `grouper check` shows of the plug-in's load report: one line per data file and the
// defects that make the data damaged although it loaded.
#ifndef GROUPER_HOST_CLI_DATAREPORT_H_
#define GROUPER_HOST_CLI_DATAREPORT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

struct DataReport {
  bool loaded = false;               // every file was opened and read without a load error
  bool damaged = false;              // rows were left unread or a table the modes read is empty
  std::vector<std::string> files;    // "Lists.csv.enc: 5200 bytes, 331 rows", in load order
  std::vector<std::string> defects;  // one sentence each

  // Reads the JSON text of CS_LastPrepareReport. Returns nothing and sets `error` when it
  // is not such a report.
  static std::optional<DataReport> Parse(std::string_view json, std::string& error);
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_DATAREPORT_H_
