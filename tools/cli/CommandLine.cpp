#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CommandDocs.h"

namespace grouper::cli {
namespace {

constexpr std::size_t kFarthestSlip = 2;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (a letter changed, dropped, added, or two neighbours swapped) that turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The option names a user may type for `command`: its own, then those of the commands
// above it that it passes unknown options on to.
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::App* app = &command; app != nullptr; app = app->get_parent()) {
    for (const CLI::Option* option : app->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    if (!app->get_fallthrough()) break;
  }
  return names;
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(sub->get_name());
  }
  return names;
}

// "; did you mean "X"?" for the first word left over that is near a valid name, else "".
std::string Suggestion(const CLI::App& app, const CLI::App& command) {
  for (const std::string& word : app.remaining(true)) {
    std::string nearest;
    if (word.size() > 1 && word.front() == '-') {
      nearest = NearestName(word.substr(0, word.find('=')), OptionNames(command));
    } else if (&command == &app) {
      nearest = NearestName(word, CommandNames(app));
    }
    if (!nearest.empty()) return "; did you mean \"" + nearest + "\"?";
  }
  return {};
}

// "--line: must be 1 or more", as CLI11 words a failed check, reads "--line must be 1 or
// more".
std::string Plainly(std::string what) {
  const std::size_t colon = what.find(": must be ");
  if (colon != std::string::npos && what.rfind('-', 0) == 0 && what.find(' ') == colon + 1) {
    what.erase(colon, 1);
  }
  return what;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The words that write generated text instead of running a command, or nothing.
std::optional<int> WriteGenerated(const CLI::App& app, const ToolText& text, int argc,
                                  char** argv) {
  const std::string word = argc > 1 ? argv[1] : "";
  if (word == "--bash-completion") {
    std::cout << BashCompletion(app, text.valueWords);
  } else if (word == "--man-page") {
    std::cout << ManPage(app, text, argc > 2 ? ReadWhole(argv[2]) : "");
  } else {
    return std::nullopt;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

void SetUpTool(CLI::App& app, const ToolText& text) {
  app.footer(text.footer);
  app.require_subcommand(0, 1);
  app.fallthrough();  // the global options may also follow the command
  app.set_version_flag("--version", text.version, "Show the version and exit");
}

std::optional<int> ParseCommandLine(CLI::App& app, const ToolText& text, int argc, char** argv,
                                    int usageStatus) {
  if (std::optional<int> status = WriteGenerated(app, text, argc, argv)) return status;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return ReportParseFailure(app, error, std::cout, std::cerr, usageStatus);
  }
  if (app.get_subcommands().empty()) {
    std::cerr << app.get_name() << ": no command was given\n" << app.help();
    return usageStatus;
  }
  return std::nullopt;
}

std::string CommandWord(const CLI::App& app, int argc, char** argv) {
  std::vector<std::string> valued;  // the names of the options that take a value
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_items_expected_max() == 0) continue;
    for (const std::string& name : option->get_lnames()) valued.push_back("--" + name);
    for (const std::string& name : option->get_snames()) valued.push_back("-" + name);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word.front() != '-') return word;
    if (std::find(valued.begin(), valued.end(), word) != valued.end()) ++i;  // its value
  }
  return {};
}

CLI::Validator WholeNumber(uint64_t least, uint64_t most) {
  std::string range = most == std::numeric_limits<uint64_t>::max()
                          ? std::to_string(least) + " or more"
                          : "from " + std::to_string(least) + " to " + std::to_string(most);
  return CLI::Validator(
      [least, most, range](const std::string& value) -> std::string {
        uint64_t number = 0;
        const char* end = value.data() + value.size();
        const auto [stop, failure] = std::from_chars(value.data(), end, number);
        if (failure == std::errc() && stop == end && number >= least && number <= most) return {};
        return "must be " + range + " (not \"" + value + "\")";
      },
      "", "whole number");
}

std::string NearestName(std::string_view word, const std::vector<std::string>& candidates) {
  std::string nearest;
  std::size_t best = kFarthestSlip + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = EditDistance(word, candidate);
    // A slip leaves most of the word standing: "-x" is not a slip of "-h".
    if (distance < best && distance > 0 && 2 * distance < word.size()) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string UsageLine(const CLI::App& app, const CLI::App& command) {
  std::string path = app.get_name();
  if (&command != &app) path += " " + command.get_name();
  std::string line = "usage: " + path + " [OPTIONS]";
  if (&command == &app && !CommandNames(app).empty()) line += " COMMAND [ARGUMENTS]";
  for (const CLI::Option* option : command.get_options()) {
    if (!option->get_positional()) continue;
    line += option->get_required() ? " " + option->get_name() : " [" + option->get_name() + "]";
  }
  return line + " (\"" + path + " --help\" says more)";
}

int ReportParseFailure(const CLI::App& app, const CLI::ParseError& error, std::ostream& out,
                       std::ostream& err, int usageStatus) {
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    return app.exit(error, out, err);  // --help or --version
  }
  const std::vector<CLI::App*> selected = app.get_subcommands();
  const CLI::App& command = selected.empty() ? app : *selected.front();
  err << app.get_name() << ": " << Plainly(error.what()) << Suggestion(app, command) << "\n"
      << UsageLine(app, command) << "\n";
  return usageStatus;
}

}  // namespace grouper::cli
