// The command-line conventions both tools share on top of CLI11: how a tool is set up and
// its command line read, one sentence with the nearest valid command or option for a
// misspelt one and a usage line on stderr, --help and --version on stdout, ranges said in
// words, and the completion script and man page written from the same definitions.
#ifndef GROUPER_TOOLS_CLI_COMMANDLINE_H_
#define GROUPER_TOOLS_CLI_COMMANDLINE_H_

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace grouper::cli {

// What a tool says about itself beyond its command definitions.
struct ToolText {
  std::string version;  // "grouper 1.2.0", for --version and the man page
  std::string summary;  // the man page's one line after the name
  std::string footer;   // the last paragraph of --help: the exit statuses
  // Words to complete for an option's value, by its value text ("MODE" -> "APC NAC ...").
  std::map<std::string, std::string> valueWords;
};

// Sets `app` up as both tools are: the footer, at most one command, the global options
// also after the command, --version.
void SetUpTool(CLI::App& app, const ToolText& text);

// Reads the command line into `app`. Returns nothing when a command was parsed and is to
// be run, else the exit status: 0 after --help or --version, `usageStatus` after a command
// line that is refused or names no command (said on stderr). Two words that no help shows
// write what is generated from the definitions: `--bash-completion` the completion script,
// `--man-page [SECTIONS]` the man page, with the extra sections of the file SECTIONS.
std::optional<int> ParseCommandLine(CLI::App& app, const ToolText& text, int argc, char** argv,
                                    int usageStatus);

// The first word of the command line that is neither an option of `app` nor the value of
// one: the command the user asked for, known to `app` or not; "" when there is none.
std::string CommandWord(const CLI::App& app, int argc, char** argv);

// A check that the value is a whole number from `least` to `most`, whose failure reads
// "--line must be 1 or more" or "--port must be from 0 to 65535".
CLI::Validator WholeNumber(uint64_t least, uint64_t most = std::numeric_limits<uint64_t>::max());

// The candidate nearest to `word`, ignoring case, when it is near enough to be a slip of
// the keyboard (a letter wrong, missing, added or two swapped, twice at most); "" otherwise.
std::string NearestName(std::string_view word, const std::vector<std::string>& candidates);

// The usage line of `command` (the app itself or one of its subcommands).
std::string UsageLine(const CLI::App& app, const CLI::App& command);

// Answers a failed parse of `app`: help and version go to `out` with status 0; every
// other failure writes "<name>: <why>[; did you mean "..."?]" and the usage line to `err`
// and returns `usageStatus`.
int ReportParseFailure(const CLI::App& app, const CLI::ParseError& error, std::ostream& out,
                       std::ostream& err, int usageStatus);

}  // namespace grouper::cli

#endif  // GROUPER_TOOLS_CLI_COMMANDLINE_H_
