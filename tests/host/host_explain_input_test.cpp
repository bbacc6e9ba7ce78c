// explain where the data is: JSON Lines or CSV, from a file or standard input, the record
// chosen by its line or by its spell's or an episode's Id; options out of range and records
// that are not there are said in one plain sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

std::string Example(const char* name) { return ExamplesFolder() + "/" + name; }

std::string Explained(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::vector<std::string> call{"explain"};
  call.insert(call.end(), arguments.begin(), arguments.end());
  const HostRun run = RunHost(call, input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return run.out;
}

// The same record, however it is reached, gets the same explanation.
TEST(ExplainInput, FindsTheSameRecordInEveryFormAndByEveryKey) {
  const std::string jsonl = Example("apc.jsonl");
  const std::string csv = Example("apc.csv");
  const std::string expected = Explained({"--line", "5", jsonl});
  ASSERT_EQ(expected.rfind("Spell APC05:", 0), 0u) << expected;
  const std::vector<std::vector<std::string>> calls = {
      {"--id", "APC05", jsonl},
      {"--mode", "APC", "--id", "APC05", csv},
      {"--mode", "APC", "--line", "6", csv},  // the header is line 1
      {"--mode", "apc", "--line", "6", "--format", "csv", "-"},
  };
  for (const std::vector<std::string>& call : calls) {
    const bool fromInput = call.back() == "-";
    EXPECT_EQ(Explained(call, fromInput ? ReadFile(csv) : ""), expected) << call.back();
  }
  EXPECT_EQ(Explained({"--line", "5"}, ReadFile(jsonl)), expected);  // standard input

  // An answer that carries its trace is found by its Id and printed as it stands.
  ScratchFolder scratch;
  const std::string traced = scratch.Path("traced.jsonl");
  ASSERT_EQ(RunHost({"group", "-q", "--trace", jsonl, "-o", traced}).status, 0);
  EXPECT_EQ(Explained({"--id", "APC05", traced}), expected);
}

TEST(ExplainInput, TakesAnySpellLineOfCsvAndTheFirstRecordByDefault) {
  // A spell of several rows: each of its lines explains the same spell.
  const std::string csv =
      "SpellId,Id,RenalMod,RenalSite,RenalAccess,HCV,HBV,HIV,Age\n"
      "S1,1,HD,HOSP,AVF,NEG,NEG,NEG,64\n"
      "S2,1,PD,HOME,,NEG,NEG,NEG,50\n"
      "S2,2,PD,HOME,,NEG,NEG,NEG,50\n";
  const std::string second = Explained({"--mode", "NRD", "--line", "3", "-"}, csv);
  EXPECT_EQ(second.rfind("Spell S2:", 0), 0u) << second;
  EXPECT_EQ(Explained({"--mode", "NRD", "--line", "4", "-"}, csv), second);
  EXPECT_EQ(Explained({"--mode", "NRD", "--id", "S2", "-"}, csv), second);
  EXPECT_EQ(Explained({"--mode", "NRD", "-"}, csv).rfind("Spell S1:", 0), 0u);
  // An episode's Id names the first spell that holds it.
  EXPECT_EQ(Explained({"--mode", "NRD", "--id", "2", "-"}, csv), second);
}

TEST(ExplainInput, SaysPlainlyWhatItCannotFind) {
  const std::string jsonl = Example("nrd.jsonl");
  const std::string csv = Example("nrd.csv");
  const std::size_t jsonlLines = SplitLines(ReadFile(jsonl)).size();
  const std::size_t csvLines = SplitLines(ReadFile(csv)).size();
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--line", "0", jsonl}, "grouper: --line must be 1 or more (not \"0\")\n"},
      {{"--line", "x", jsonl}, "grouper: --line must be 1 or more (not \"x\")\n"},
      {{"--line", "-3", jsonl}, "grouper: --line must be 1 or more (not \"-3\")\n"},
      {{"--line", "99999999999999999999", jsonl},
       "grouper: --line must be 1 or more (not \"99999999999999999999\")\n"},
      {{"--line", "2", "--id", "A", jsonl}, "grouper: --line excludes --id\n"},
      {{"--line", "5000", jsonl},
       "grouper: " + jsonl + " has " + std::to_string(jsonlLines) + " lines, so no line 5000\n"},
      {{"--id", "nobody", jsonl}, "grouper: no record of " + jsonl + " has the Id \"nobody\"\n"},
      {{"--mode", "NRD", "--line", "5000", csv},
       "grouper: " + csv + " has " + std::to_string(csvLines) + " lines, so no line 5000\n"},
      {{"--mode", "NRD", "--line", "1", csv},
       "grouper: line 1 of " + csv + " is the header; its records start at line 2\n"},
      {{csv},
       "grouper: CSV input needs --mode to name the grouping mode (one of APC, NAC, EM, "
       "ACC, NCC, PCC, NRD)\n"},
      {{"--mode", "NRD", "--delimiter", ";;", csv},
       "grouper: --delimiter takes one character (or \"tab\"), not \";;\"\n"},
      {{"--id", "x", "-"}, "grouper: no record of standard input has the Id \"x\"\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> call{"explain"};
    call.insert(call.end(), c.arguments.begin(), c.arguments.end());
    const HostRun run = RunHost(call);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
  }
}

}  // namespace
}  // namespace grouper::testing
