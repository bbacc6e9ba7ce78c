// The host's subcommands: describing the plug-in, checking and publishing its reference
// data and schema, and grouping a file.
#ifndef GROUPER_HOST_CLI_COMMANDS_H_
#define GROUPER_HOST_CLI_COMMANDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/HostOptions.h"

namespace grouper::host {

// Settings of the group subcommand.
struct GroupOptions {
  std::string mode;               // "" to use each request's own "Group"
  unsigned threads = 0;           // 0 for one per processor core
  std::string input;              // "" or "-" for standard input
  std::string output;             // "" or "-" for standard output
  std::string inputFormat;        // "jsonl", "csv", or "" to tell from the file
  std::string outputFormat;       // "jsonl", "csv", or "" to tell from the file or the input
  bool quiet = false;             // no progress line and no summary
  std::string delimiter;          // the byte between CSV fields: "" for ",", "tab" for a tab
  std::vector<std::string> keep;  // CSV input columns carried into the CSV output
  bool trace = false;             // ask for each record's grouping trace
  std::string summaryFile;        // where to write the summary tables; "" for nowhere
  std::string reportFile;         // where to write the summary page; "" for nowhere
  bool resume = false;            // continue a stopped run from its partial output
};

// Settings of the explain subcommand.
struct ExplainOptions {
  std::string input;  // JSON Lines (requests, or answers with traces) or CSV; "" or "-": stdin
  uint64_t line = 0;  // the line of the record to explain, counting from 1; 0: the first
  std::string id;     // else the record whose spell or an episode has this Id
  std::string mode;   // "" to use the request's own "Group"; needed for CSV
  std::string inputFormat;  // "jsonl", "csv", or "" to tell from the file
  std::string delimiter;    // the byte between CSV fields: "" for ",", "tab" for a tab
};

// Each returns the exit status; failures that end the run are thrown as HostFailure.
int ShowInfo(const HostOptions& options);
int CheckData(const HostOptions& options);
int WriteSchema(const HostOptions& options, const std::string& output);
int GroupFile(const HostOptions& options, const GroupOptions& group);
int ExplainRecord(const HostOptions& options, const ExplainOptions& explain);

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_COMMANDS_H_
