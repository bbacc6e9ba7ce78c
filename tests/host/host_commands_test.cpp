// The host's subcommands without grouping, and every way of calling it wrongly: one clear
// sentence on stderr and a non-zero exit status, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostRunner.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"

namespace grouper::testing {
namespace {

// What check says when every mode of the sample data initialised: one line per mode.
constexpr char kEveryModeInitialised[] =
    "Modes:          APC  initialised\n"
    "                NAC  initialised\n"
    "                EM   initialised\n"
    "                ACC  initialised\n"
    "                NCC  initialised\n"
    "                PCC  initialised\n"
    "                NRD  initialised\n";

TEST(HostCommands, InfoDescribesThePlugin) {
  const HostRun run = RunHost({"info"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each text may stand anywhere in the output, so the layout of info is left free.
  for (const char* text :
       {"K_7091", "Payment Vantrel 2023-24", "JSON", "1.0", "11", "libK_7091.so"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << " in\n" << run.out;
  }
}

TEST(HostCommands, CheckAndSchemaWorkWithNoArgumentsOnTheBundledData) {
  const HostRun check = RunHost({"check"});
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("loaded"), std::string::npos) << check.out;
  // The block is searched for as one piece, which also fixes the order of the modes and their
  // alignment.
  EXPECT_NE(check.out.find(kEveryModeInitialised), std::string::npos) << check.out;

  PluginLibrary plugin;
  // The library is loaded into the test process as well and prepared with the sample data, so that
  // its own schema can be held against what the host prints. The host adds just a line break.
  ASSERT_TRUE(plugin.prepare(SampleData().c_str()));
  const HostRun schema = RunHost({"schema"});
  ASSERT_EQ(schema.status, 0) << schema.err;
  EXPECT_EQ(schema.out, plugin.Schema() + "\n");
}

TEST(HostCommands, AddsTheTrailingSeparatorToTheDataFolder) {
  std::string folder = SampleData();
  // Drops the trailing slash that SampleData ends with, as "/x/data/" becomes "/x/data". File
  // names are appended straight to the folder, so without the separator put back no file would be
  // found and the status would not be 0.
  folder.pop_back();
  const HostRun run = RunHost({"check", "--data", folder});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(HostCommands, CheckNamesWhyTheDataDidNotLoad) {
  ScratchFolder empty;
  const HostRun run = RunHost({"check", "--data", empty.path().string()});
  // check answers 1 when the data does not load, whereas group answers 2 for the same folder.
  EXPECT_EQ(run.status, 1);
  const std::string files =
      "                ValidationLists.csv.enc: cannot be opened\n"
      "                Lists.csv.enc: cannot be opened\n"
      "                RuleDefs.csv.enc: cannot be opened\n"
      "                TriggerAndRulesToHrg.csv.enc: cannot be opened\n"
      "                Combination.csv.enc: cannot be opened\n"
      "                Code.csv.enc: cannot be opened\n";
  // Compared whole: the files come in this order and no list of modes follows. The folder was
  // passed without a trailing slash and is shown with one.
  EXPECT_EQ(run.out, "Reference data: did not load from " + empty.path().string() + "/\n" + files);
  EXPECT_EQ(run.err.rfind(
                "grouper: the reference data in " + empty.path().string() + "/ did not load: ", 0),
            0u)
      << run.err;
  EXPECT_NE(run.err.find("ValidationLists.csv.enc"), std::string::npos) << run.err;
}

// Data that prepares but lost rows on the way: check shows where, says "damaged" and
// fails, although every mode initialised.
TEST(HostCommands, CheckFailsOnDamagedDataThatPrepares) {
  FixtureFiles files = SampleFiles();
  // A reference into the map, so the rows appended below reach the files that FixtureData is built
  // from; the change has to come before that.
  std::string& lists = files["ValidationLists.csv"];
  // Counted before the append, one row per line break. With N rows here, the short row becomes N +
  // 1 and the row after it N + 2, so the report must give N rows, a stop at row N + 1 and 1 row
  // not read.
  const auto rows = static_cast<std::size_t>(std::count(lists.begin(), lists.end(), '\n'));
  lists += "RenalBBV\nRenalBBV,UNK\n";  // the code after the short row is never read
  FixtureData data(files);
  const HostRun run = RunHost({"check", "--data", data.folder()});
  EXPECT_EQ(run.status, 1) << run.err;
  // The size is taken from the encrypted file on disk, since that is the file the report measures,
  // not the plain text held in the map.
  const auto bytes = [&data](const char* file) {
    return std::to_string(std::filesystem::file_size(data.folder() + file)) + " bytes, ";
  };
  // Built once because the same words must appear on stdout, indented below the folder, and on
  // stderr, after "is damaged: ".
  const std::string defect = "ValidationLists.csv.enc: " + bytes("ValidationLists.csv.enc") +
                             std::to_string(rows) + " rows; reading stops at row " +
                             std::to_string(rows + 1) +
                             ", which has 1 field where 2 are expected: it and the 1 row after it "
                             "are not read";
  EXPECT_NE(run.out.find("Reference data: loaded from " + data.folder() + ", damaged\n" +
                         "                " + defect + "\n"),
            std::string::npos)
      << run.out;
  const std::string& plainLists = files["Lists.csv"];
  // An intact file gets a line too. The line breaks at both ends of the searched text make sure
  // that nothing follows its row count.
  EXPECT_NE(run.out.find("\n                Lists.csv.enc: " + bytes("Lists.csv.enc") +
                         std::to_string(std::count(plainLists.begin(), plainLists.end(), '\n')) +
                         " rows\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(kEveryModeInitialised), std::string::npos) << run.out;
  EXPECT_EQ(run.err,
            "grouper: the reference data in " + data.folder() + " is damaged: " + defect + "\n");

  // The counterpart: with intact data the line ends right after the folder, and "damaged" appears
  // nowhere.
  const HostRun good = RunHost({"check", "--data", SampleData()});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("Reference data: loaded from " + SampleData() + "\n"), std::string::npos)
      << good.out;
  EXPECT_EQ(good.out.find("damaged"), std::string::npos) << good.out;
}

// A load that succeeded but left a mode without what it needs is not "did not load".
TEST(HostCommands, CheckSaysTheDataLoadedWhenOnlyAModeFailed) {
  FixtureFiles files = SampleFiles();
  // The file is still written, only without content, so it opens and counts 0 bytes and 0 rows. A
  // file that is absent would be reported as "cannot be opened" and the load would fail.
  files["ValidationLists.csv"] = "";
  FixtureData data(files);
  const HostRun run = RunHost({"check", "--data", data.folder()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("\nReference data: loaded from " + data.folder() + ", damaged\n" +
                         "                ValidationLists.csv.enc: 0 bytes, 0 rows\n"),
            std::string::npos)
      << run.out;
  // The "; " at the end shows that the reasons are listed one after another and that the missing
  // Age list is not the only one for NRD.
  EXPECT_NE(run.out.find("\n                NRD  not initialised: no validation list Age for the "
                         "field Age; "),
            std::string::npos)
      << run.out;
  // stderr must blame the modes and not the load, which went through.
  EXPECT_EQ(run.err.rfind("grouper: no grouping mode initialised with the reference data in " +
                              data.folder() + ": ",
                          0),
            0u)
      << run.err;
  EXPECT_NE(run.err.find("NRD: no validation list Age for the field Age"), std::string::npos)
      << run.err;
}

TEST(HostCommands, RefusesBadOptionsAndMissingFilesWithOneSentence) {
  ScratchFolder scratch;
  // Empty but present, so that the cases using it fail for the option or path under test and not
  // for a missing input.
  const std::string jsonl = scratch.Write("in.jsonl", "");
  const std::string csv = scratch.Write("in.csv", "Id,Age\nE1,64\n");
  const std::string folder = scratch.path().string();
  const struct {
    std::vector<std::string> arguments;
    int status;
    // Where the text starts with "grouper: " and ends in a line break it covers a whole line; the
    // shorter ones fix only the words that matter.
    std::string message;  // a part of stderr
  } cases[] = {
      {{"frobnicate"}, 2, "not expected: frobnicate"},
      {{"group", "--threads", "0", jsonl}, 2, "--threads"},
      {{"group", "--format", "xml", jsonl}, 2, "--format"},
      {{"group", "--bogus"}, 2, "--bogus"},
      {{"group", folder + "/missing.jsonl"},
       2,
       "grouper: the input file " + folder + "/missing.jsonl does not exist\n"},
      {{"group", folder}, 2, "grouper: the input " + folder + " is a folder, not a file\n"},
      {{"group", "--data", folder + "/none", jsonl},
       2,
       "grouper: the reference data folder " + folder + "/none does not exist\n"},
      {{"group", "--data", jsonl, jsonl}, 2, "is not a folder"},
      {{"group", "--data", folder, jsonl}, 2, "did not load"},
      {{"--plugin", folder + "/none.so", "info"},
       2,
       "grouper: the plug-in library " + folder + "/none.so does not exist\n"},
      {{"info", "--plugin", jsonl}, 2, "grouper: cannot load the plug-in library " + jsonl},
      {{"group", "--mode", "XYZ", jsonl},
       2,
       "grouper: the plug-in has no mode \"XYZ\"; its modes are APC, NAC, EM, ACC, NCC, PCC, "
       "NRD\n"},
      {{"group", csv}, 2, "grouper: CSV input needs --mode"},
      {{"group", jsonl, "--output-format", "csv"}, 2, "grouper: CSV output needs --mode"},
      {{"group", jsonl, "-o", jsonl}, 2, "is the input file"},
      {{"group", jsonl, "-o", folder + "/no/such/out.jsonl"}, 2, "cannot be written"},
      {{"schema", "--data", folder + "/none"}, 2, "does not exist"},
      {{"group", csv, "--mode", "NRD", "-o", "/dev/full"},
       2,
       "could not write all of the output to /dev/full"},
  };
  for (const auto& c : cases) {
    const HostRun run = RunHost(c.arguments);
    std::string call;
    for (const std::string& argument : c.arguments) call += " " + argument;
    EXPECT_EQ(run.status, c.status) << call << "\n" << run.err;
    // Holds for the /dev/full case as well, which gets as far as writing: its output goes to the
    // file named by -o.
    EXPECT_EQ(run.out, "") << call;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << call << "\n" << run.err;
    // Two lines leave room for the sentence and the usage line that follows a command line error.
    EXPECT_LE(SplitLines(run.err).size(), 2u) << call << "\n" << run.err;
  }
}

}  // namespace
}  // namespace grouper::testing
