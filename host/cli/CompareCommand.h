// The compare subcommand: groups one input under two releases of the reference data (and of
// the plug-in) and writes what changed, the HRG migration matrix and a report page.
#ifndef GROUPER_HOST_CLI_COMPARECOMMAND_H_
#define GROUPER_HOST_CLI_COMPARECOMMAND_H_

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "plugin/HostOptions.h"

namespace grouper::host {

struct CompareOptions {
  std::vector<std::string> data;     // the old release's folder, then the new one's
  std::vector<std::string> plugins;  // none (the host's), one for both, or old then new
  std::string mode;                  // "" to use each request's own "Group"
  unsigned threads = 0;              // 0 for one per processor core
  std::string input;                 // "" or "-" for standard input
  std::string inputFormat;           // "jsonl", "csv", or "" to tell from the file
  std::string output;                // the changed records; "" or "-" for standard output
  std::string matrix;                // the migration matrix as CSV; "" for none
  std::string report;                // the report page; "" for none
  bool all = false;                  // unchanged records get rows too
  bool quiet = false;                // no progress line and no summary
};

// Adds the subcommand to `app`, filling `options`.
CLI::App* AddCompareCommand(CLI::App& app, CompareOptions& options);

// Runs it; `host` gives the plug-in when the command names none. Returns the exit status.
int CompareReleases(const HostOptions& host, const CompareOptions& options);

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_COMPARECOMMAND_H_
