// The bash completion script and the man page of a tool, written from its CLI11 command
// definitions so that neither can miss a command or option the tool has.
#ifndef GROUPER_TOOLS_CLI_COMMANDDOCS_H_
#define GROUPER_TOOLS_CLI_COMMANDDOCS_H_

#include <CLI/CLI.hpp>
#include <map>
#include <string>

namespace grouper::cli {

struct ToolText;

// A bash completion script for `app`: its commands, each command's options and the global
// ones, an option's values when its value text lists them ("jsonl|csv") or `valueWords`
// names them, and files or folders where an option or argument takes one.
std::string BashCompletion(const CLI::App& app,
                           const std::map<std::string, std::string>& valueWords);

// The man page of `app` in roff: name, synopsis, description, the global options, every
// command with its arguments and options, the exit statuses of the footer, then
// `extraSections` ("[ENVIRONMENT]" lines start a section; the rest is roff as it stands).
std::string ManPage(const CLI::App& app, const ToolText& text, const std::string& extraSections);

}  // namespace grouper::cli

#endif  // GROUPER_TOOLS_CLI_COMMANDDOCS_H_
