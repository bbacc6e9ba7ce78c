// The host's subcommands: describing the plug-in, checking and publishing its reference
// data and schema, and grouping a file.
#ifndef GROUPER_HOST_COMMANDS_H_
#define GROUPER_HOST_COMMANDS_H_

#include <stdexcept>
#include <string>

namespace grouper::host {

// Exit statuses: every record was read; some input records could not be read (each has
// an output record that says why) or the check failed; the run could not be done at all.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitIncomplete = 1;
inline constexpr int kExitFailure = 2;

// A failure that ends the run: one sentence for the user, without "grouper:" or a stop.
class HostFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Settings every subcommand shares.
struct HostOptions {
  std::string plugin;  // the plug-in library; "" for the one beside the executable
  std::string data;    // the reference data folder; "" for the bundled sample data
};

struct GroupOptions {
  std::string mode;          // "" to use each request's own "Group"
  unsigned threads = 0;      // 0 for one per processor core
  std::string input;         // "" or "-" for standard input
  std::string output;        // "" or "-" for standard output
  std::string inputFormat;   // "jsonl", "csv", or "" to tell from the file
  std::string outputFormat;  // "jsonl", "csv", or "" to tell from the file or the input
  bool quiet = false;        // no progress line and no summary
};

// Each returns the exit status; failures that end the run are thrown as HostFailure.
int ShowInfo(const HostOptions& options);
int CheckData(const HostOptions& options);
int WriteSchema(const HostOptions& options, const std::string& output);
int GroupFile(const HostOptions& options, const GroupOptions& group);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMMANDS_H_
