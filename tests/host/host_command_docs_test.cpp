// The bash completion and the man page of both tools, as the build writes them: each must
// name every command and option that the tools' own --help shows, and the completion must
// complete them the way bash drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

constexpr char kBashCompletion[] = "/usr/share/bash-completion/bash_completion";

struct Tool {
  const char* name;
  std::string path;
};

std::vector<Tool> Tools() { return {{"grouper", HostPath()}, {"grouper-data", DataToolPath()}}; }

// The entries of the section `title` ("Options:") of a --help text: the first word of each
// line indented by two spaces, up to the blank line that ends the section.
std::vector<std::string> SectionWords(const std::string& help, const std::string& title) {
  std::vector<std::string> words;
  bool inside = false;
  for (const std::string& line : SplitLines(help)) {
    if (line == title) {
      inside = true;
    } else if (inside && line.empty()) {
      inside = false;
    } else if (inside && line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
      words.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return words;
}

// The option names of a --help text: "-o,--output" gives "-o" and "--output".
std::vector<std::string> OptionNames(const std::string& help) {
  std::vector<std::string> names;
  for (const std::string& entry : SectionWords(help, "Options:")) {
    std::istringstream parts(entry);
    for (std::string name; std::getline(parts, name, ',');) names.push_back(name);
  }
  return names;
}

// What a command line of the tool offers, in order, as `tool` `words...` with the last word
// being completed, by the generated completion script under bash.
std::string Complete(const Tool& tool, const std::vector<std::string>& words) {
  const std::string script = std::string(GROUPER_COMMAND_DOCS_DIR) + "/completion/" + tool.name;
  std::vector<std::string> arguments{"-c",
                                     std::string(". ") + kBashCompletion +
                                         R"(; . "$1"; shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/") "$1" "${COMP_WORDS[COMP_CWORD]}" \
  "${COMP_WORDS[COMP_CWORD-1]}"
printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " ")",
                                     "complete", script, tool.name};
  arguments.insert(arguments.end(), words.begin(), words.end());
  return RunProgram("/bin/bash", arguments).out;
}

std::string ManPage(const Tool& tool) {
  return ReadFile(std::string(GROUPER_COMMAND_DOCS_DIR) + "/man/" + tool.name + ".1");
}

std::string Completion(const Tool& tool) {
  return ReadFile(std::string(GROUPER_COMMAND_DOCS_DIR) + "/completion/" + tool.name);
}

// As the man page writes it: "\-\-output".
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(CommandDocs, NameEveryCommandAndOptionOfTheHelp) {
  for (const Tool& tool : Tools()) {
    const std::string page = ManPage(tool);
    const std::string completion = Completion(tool);
    const std::string help = RunProgram(tool.path, {"--help"}).out;
    const std::vector<std::string> commands = SectionWords(help, "Subcommands:");
    ASSERT_GE(commands.size(), 3u) << help;
    std::set<std::string> options;
    for (const std::string& name : OptionNames(help)) options.insert(name);
    for (const std::string& command : commands) {
      EXPECT_NE(page.find(".SS \"" + Roff(std::string(tool.name) + " " + command) + "\""),
                std::string::npos)
          << tool.name << " " << command;
      EXPECT_NE(completion.find("    " + command + ")\n"), std::string::npos)
          << tool.name << " " << command;
      const HostRun commandHelp = RunProgram(tool.path, {command, "--help"});
      ASSERT_EQ(commandHelp.status, 0) << tool.name << " " << command;
      for (const std::string& name : OptionNames(commandHelp.out)) options.insert(name);
    }
    ASSERT_GE(options.size(), 3u);
    for (const std::string& option : options) {
      EXPECT_NE(page.find("\\fB" + Roff(option) + "\\fR"), std::string::npos)
          << tool.name << " " << option;
      // The completion offers the long names: "-o" is there as "--output".
      if (option.rfind("--", 0) == 0) {
        EXPECT_NE(completion.find(option), std::string::npos) << tool.name << " " << option;
      }
    }
  }
}

TEST(CommandDocs, ManPageCarriesTheExitStatusAndTheExtraSections) {
  for (const Tool& tool : Tools()) {
    const std::string page = ManPage(tool);
    EXPECT_EQ(page.rfind(".TH ", 0), 0u) << tool.name;
    for (const char* part : {".SH \"EXIT STATUS\"", ".SH \"EXAMPLES\"", ".SH \"SEE ALSO\""}) {
      EXPECT_NE(page.find(part), std::string::npos) << tool.name << " " << part;
    }
  }
  EXPECT_NE(ManPage(Tools().front()).find(".SH \"ENVIRONMENT\""), std::string::npos);
}

TEST(CommandDocs, CompletionCompletesCommandsOptionsAndValues) {
  if (!std::filesystem::exists(kBashCompletion)) GTEST_SKIP() << kBashCompletion << " is missing";
  const Tool grouper = Tools().front();
  const Tool data = Tools().back();
  const struct {
    const Tool* tool;
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {&grouper, {"se"}, "serve "},
      {&grouper, {"ex"}, "explain "},
      {&grouper, {"group", "--tr"}, "--trace "},
      {&grouper, {"explain", "--i"}, "--id "},
      {&grouper, {"group", "--output-f"}, "--output-format "},
      {&grouper, {"group", "--mode", "N"}, "NAC NCC NRD "},
      {&grouper, {"explain", "--format", ""}, "csv jsonl "},
      {&grouper, {"serve", "--ti"}, "--timeout "},
      {&grouper, {"group", "--pl"}, "--plugin "},  // a global option after the command
      {&data, {"de"}, "decipher "},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += " " + word;
    EXPECT_EQ(Complete(*c.tool, c.words), c.offered) << c.tool->name << line;
  }
}

}  // namespace
}  // namespace grouper::testing
