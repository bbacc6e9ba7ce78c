// How both tools read their command lines: versions, global options on either side of
// the command, the nearest valid name for a misspelt command or option with a usage line
// on stderr, and GROUPER_DATA and GROUPER_PLUGIN as defaults for --data and --plugin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

// Most tests here start one of the two built tools as a child process and check its exit status,
// stdout and stderr; one calls cli::NearestName directly, and the last unpacks the built man
// pages. The expectations mostly stand in tables of cases that a loop walks. Call turns a program
// and its arguments into one line for the failure messages, so that a failed check tells which
// case it was: the path is cut to its file name and the arguments are joined by spaces, without
// quoting.
std::string Call(const std::string& program, const std::vector<std::string>& arguments) {
  std::string call = std::filesystem::path(program).filename().string();
  for (const std::string& argument : arguments) call += " " + argument;
  return call;
}

TEST(CommandLine, FindsTheNearestNameOnlyForASlip) {
  const std::vector<std::string> commands = {"info", "check", "schema", "group"};
  const std::vector<std::string> options = {"--mode", "--threads", "--data", "-o", "-q"};
  const struct {
    const char* word;
    const std::vector<std::string>& candidates;
    // "" means that no name may be suggested. That holds for "frobnicate", which is near nothing,
    // for "--mode", which is valid already, and also for "Check" and "-x", although each is one
    // character away from a candidate.
    const char* nearest;
  } cases[] = {
      {"grop", commands, "group"},     {"gruop", commands, "group"},
      {"Check", commands, ""},         {"chekc", commands, "check"},
      {"schemas", commands, "schema"}, {"frobnicate", commands, ""},
      {"--mdoe", options, "--mode"},   {"--thread", options, "--threads"},
      {"--dta", options, "--data"},    {"-x", options, ""},
      {"--mode", options, ""},  // a valid name is no slip
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::NearestName(c.word, c.candidates), c.nearest) << c.word;
  }
}

// The folder "somewhere" is never created here, yet the run must exit with 0 and an empty stderr:
// --version has to be answered before the command looks at its arguments.
TEST(CommandLine, BothToolsTellTheirVersionBeforeOrAfterTheCommand) {
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {HostPath(), {"--version"}, "grouper 1.0\n"},
      {HostPath(), {"group", "--version"}, "grouper 1.0\n"},
      {DataToolPath(), {"--version"}, "grouper-data 1.0\n"},
      {DataToolPath(), {"check", "somewhere", "--version"}, "grouper-data 1.0\n"},
  };
  for (const auto& c : cases) {
    const HostRun run = RunProgram(c.program, c.arguments);
    EXPECT_EQ(run.status, 0) << Call(c.program, c.arguments) << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << Call(c.program, c.arguments);
    EXPECT_EQ(run.err, "") << Call(c.program, c.arguments);
  }
}

// The usage line follows how far the parse got: a wrong command brings the usage of the whole
// tool, while a wrong option or a missing argument after a valid command brings the usage of that
// command.
TEST(CommandLine, AnswersAMisspeltCommandOrOptionWithTheNearestAndAUsageLine) {
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    // Searched for anywhere in the line, so the wording before it stays free; the usage line must
    // match in full.
    std::string sentence;  // a part of the first line
    std::string usage;     // the second line
  } cases[] = {
      {HostPath(),
       {"grop", "in.jsonl"},
       "; did you mean \"group\"?",
       "usage: grouper [OPTIONS] COMMAND [ARGUMENTS] (\"grouper --help\" says more)"},
      {HostPath(),
       {"group", "--mdoe", "NRD", "in.csv"},
       "--mdoe; did you mean \"--mode\"?",
       "usage: grouper group [OPTIONS] [INPUT] (\"grouper group --help\" says more)"},
      {HostPath(),
       {"check", "--dat", "x"},
       "; did you mean \"--data\"?",
       "usage: grouper check [OPTIONS] (\"grouper check --help\" says more)"},
      {HostPath(),
       {"info", "--plugn", "x"},
       "; did you mean \"--plugin\"?",
       "usage: grouper info [OPTIONS] (\"grouper info --help\" says more)"},
      {HostPath(),
       {"frobnicate"},
       "not expected: frobnicate",
       "usage: grouper [OPTIONS] COMMAND [ARGUMENTS] (\"grouper --help\" says more)"},
      {DataToolPath(),
       {"chekc", "x"},
       "; did you mean \"check\"?",
       "usage: grouper-data [OPTIONS] COMMAND [ARGUMENTS] (\"grouper-data --help\" says more)"},
      {DataToolPath(),
       {"decipher", "a"},
       "OUT_DIR is required",
       "usage: grouper-data decipher [OPTIONS] ENC_DIR OUT_DIR (\"grouper-data decipher "
       "--help\" says more)"},
      {DataToolPath(),
       {"check", "x", "--verison"},
       "; did you mean \"--version\"?",
       "usage: grouper-data check [OPTIONS] DIR (\"grouper-data check --help\" says more)"},
  };
  for (const auto& c : cases) {
    const std::string call = Call(c.program, c.arguments);
    const HostRun run = RunProgram(c.program, c.arguments);
    EXPECT_EQ(run.status, 2) << call;
    EXPECT_EQ(run.out, "") << call;
    const std::vector<std::string> lines = SplitLines(run.err);
    // An ASSERT, because both lines are indexed below and a shorter stderr would be read out of
    // bounds.
    ASSERT_EQ(lines.size(), 2u) << call << "\n" << run.err;
    const std::string name = std::filesystem::path(c.program).filename().string() + ": ";
    // rfind from position 0 can match only at the start, so this is a "starts with" test. The
    // colon in the name keeps "grouper: " from matching a line of grouper-data.
    EXPECT_EQ(lines[0].rfind(name, 0), 0u) << call << "\n" << run.err;
    EXPECT_NE(lines[0].find(c.sentence), std::string::npos) << call << "\n" << run.err;
    EXPECT_EQ(lines[1], c.usage) << call;
  }
}

TEST(CommandLine, WithoutACommandBothToolsShowTheirHelpOnStderr) {
  for (const std::string& program : {HostPath(), DataToolPath()}) {
    const HostRun run = RunProgram(program, {});
    EXPECT_EQ(run.status, 2) << program;
    EXPECT_EQ(run.out, "") << program;
    EXPECT_NE(run.err.find("no command was given"), std::string::npos) << run.err;
    // "check" is a command of both tools, so finding it shows for either one that the help text
    // itself was printed, on stderr and not on stdout.
    EXPECT_NE(run.err.find("check"), std::string::npos) << run.err;
  }
}

TEST(CommandLine, GlobalOptionsStandBeforeOrAfterTheCommand) {
  std::string plugin;
  {
    const HostRun info = RunHost({"info"});
    const std::size_t at = info.out.find("Library:");
    ASSERT_NE(at, std::string::npos) << info.out;
    // Takes the path from the first slash after "Library:" to the end of that line. This needs an
    // absolute path: without a slash, find gives npos and substr throws.
    plugin = info.out.substr(info.out.find('/', at));
    plugin = plugin.substr(0, plugin.find('\n'));
  }
  // Both options before the command, both after it, and one on each side.
  const std::vector<std::vector<std::string>> calls = {
      {"--data", SampleData(), "--plugin", plugin, "check"},
      {"check", "--data", SampleData(), "--plugin", plugin},
      {"--plugin", plugin, "check", "--data", SampleData()},
  };
  std::string first;
  for (const auto& arguments : calls) {
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.status, 0) << Call(HostPath(), arguments) << "\n" << run.err;
    // The first run's output becomes the reference for the other two orders.
    if (first.empty()) first = run.out;
    EXPECT_EQ(run.out, first) << Call(HostPath(), arguments);
  }
  // Equal outputs would also be had from three empty ones; the folder's name shows that the check
  // really reported on the data it was given.
  EXPECT_NE(first.find(SampleData()), std::string::npos) << first;
}

TEST(CommandLine, EnvironmentVariablesStandInForDataAndPluginOptions) {
  // The folder exists but holds no reference data, so a check that fails naming it proves that the
  // variable was read, and one that succeeds proves that it was overridden.
  ScratchFolder empty;
  const std::string nowhere = empty.Path("none.so");
  const struct {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int status;
    std::string err;  // a part of stderr; "" for none at all
  } cases[] = {
      {"GROUPER_DATA names the folder",
       {"GROUPER_DATA=" + empty.path().string()},
       {"check"},
       1,
       "the reference data in " + empty.path().string() + "/ did not load"},
      {"--data wins over GROUPER_DATA",
       {"GROUPER_DATA=" + empty.path().string()},
       {"check", "--data", SampleData()},
       0,
       ""},
      {"an empty GROUPER_DATA is no folder", {"GROUPER_DATA="}, {"check"}, 0, ""},
      {"GROUPER_PLUGIN names the library",
       {"GROUPER_PLUGIN=" + nowhere},
       {"info"},
       2,
       "grouper: the plug-in library " + nowhere + " does not exist\n"},
      {"--plugin wins over GROUPER_PLUGIN",
       {"GROUPER_PLUGIN=" + nowhere},
       {"info", "--plugin", std::string(GROUPER_BINARY_DIR) + "/bin/libK_7091.so"},
       0,
       ""},
  };
  for (const auto& c : cases) {
    const HostRun run = RunProgram(HostPath(), c.arguments, "", c.environment);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    // Empty needs its own branch: find("") succeeds on any text, so the search below would let an
    // unexpected message through.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << c.name;
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << "\n" << run.err;
    }
  }
}

TEST(CommandLine, TheManPagesNameTheToolsVersion) {
  for (const char* tool : {"grouper", "grouper-data"}) {
    const std::string page = std::string(GROUPER_BINARY_DIR) + "/man/" + tool + ".1.gz";
    // The skip leaves the whole test, so the remaining tool's page is not looked at either.
    if (!std::filesystem::exists(page)) GTEST_SKIP() << page << " was not built";
    const HostRun run = RunProgram("gzip", {"-dc", page});
    ASSERT_EQ(run.status, 0) << run.err;
    // Part of the page's title line: the quote that closes the field before, then the tool with
    // its version, then the manual's name. The version is the same 1.0 that --version must print.
    EXPECT_NE(run.out.find("\" \"" + std::string(tool) + " 1.0\" \"User Commands\""),
              std::string::npos)
        << run.out.substr(0, 300);
    // The page source writes each hyphen as "\-", so a plain "--version" would not be found.
    EXPECT_NE(run.out.find("\\-\\-version"), std::string::npos) << tool;
  }
}

}  // namespace
}  // namespace grouper::testing
