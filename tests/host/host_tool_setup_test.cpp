// The command-line conventions both tools share (tools/cli): finding the command a user
// asked for before parsing, and ranges said in words, over a small app of the same shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace grouper::cli {
namespace {

// The command word of `words`, the command line after the name of a tool with --data,
// -p/--plugin, a flag -q and the command group.
std::string CommandOf(const std::vector<std::string>& words) {
  CLI::App app("a tool", "tool");
  std::string data;
  bool quiet = false;
  app.add_option("--data", data);
  app.add_option("-p,--plugin", data);
  app.add_flag("-q,--quiet", quiet);
  app.add_subcommand("group", "");
  std::vector<char*> argv{const_cast<char*>("tool")};
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  return CommandWord(app, static_cast<int>(argv.size()), argv.data());
}

TEST(ToolSetup, FindsTheCommandWordPastTheGlobalOptionsAndTheirValues) {
  const struct {
    std::vector<std::string> words;
    std::string command;
  } cases[] = {
      {{"serve", "--port", "28394"}, "serve"},  // a command the app does not know
      {{"--data", "d", "serve"}, "serve"},
      {{"-p", "x.so", "--data=d", "-q", "group", "in.csv"}, "group"},
      {{"--data", "serve"}, ""},  // "serve" is the folder
      {{"--version"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += " " + word;
    EXPECT_EQ(CommandOf(c.words), c.command) << line;
  }
}

TEST(ToolSetup, WholeNumberSaysItsRangeInWords) {
  const struct {
    CLI::Validator check;
    std::string value;
    std::string failure;  // "" when the value passes
  } cases[] = {
      {WholeNumber(1), "1", ""},
      {WholeNumber(1), "18446744073709551615", ""},
      {WholeNumber(1), "0", "must be 1 or more (not \"0\")"},
      {WholeNumber(1), "1.5", "must be 1 or more (not \"1.5\")"},
      {WholeNumber(1), "", "must be 1 or more (not \"\")"},
      {WholeNumber(0, 65535), "65535", ""},
      {WholeNumber(0, 65535), "65536", "must be from 0 to 65535 (not \"65536\")"},
      {WholeNumber(0, 65535), "+1", "must be from 0 to 65535 (not \"+1\")"},
  };
  for (const auto& c : cases) {
    std::string value = c.value;
    EXPECT_EQ(c.check(value), c.failure) << c.value;
  }
}

}  // namespace
}  // namespace grouper::cli
