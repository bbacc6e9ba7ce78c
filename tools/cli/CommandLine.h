// What both command-line tools do with a command line that CLI11 refuses: one sentence
// with the nearest valid command or option for a misspelt one, then a usage line, on
// stderr; --help and --version answer on stdout.
#ifndef GROUPER_TOOLS_CLI_COMMANDLINE_H_
#define GROUPER_TOOLS_CLI_COMMANDLINE_H_

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace grouper::cli {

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
