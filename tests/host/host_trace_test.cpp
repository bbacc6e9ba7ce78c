// The host's ways to the grouping trace: group --trace in JSON Lines and CSV, explain on a
// request and on a traced answer, and how a request is given its "Trace" member.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "host/HostRunner.h"
#include "run/TracingInput.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// The writer adds no spaces or line breaks, so two values with the same members in the same order
// give the same text. The length is passed along so that the string does not depend on a closing
// null.
std::string Compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  value.Accept(writer);
  return std::string(text.GetString(), text.GetSize());
}

// The member goes right behind the opening brace and the rest of the text stays as it was, spaces
// included. A comma follows it when the object has members; "{ }" gets none. A text that is not an
// object comes back unchanged.
TEST(TraceMember, GoesFirstIntoTheRootObjectOfARequest) {
  const struct {
    const char* request;
    const char* traced;
  } cases[] = {
      {R"({"Group":"NRD"})", R"({"Trace":true,"Group":"NRD"})"},
      {R"(  { "Group":"NRD"})", R"(  {"Trace":true, "Group":"NRD"})"},
      {"{}", R"({"Trace":true})"},
      {"{ }", R"({"Trace":true })"},
      {"[1]", "[1]"},
      {"", ""},
      {"not json", "not json"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::WithTrace(c.request), c.traced) << c.request;
}

// The expected answers come from the plug-in itself, called directly in this process, so the tests
// compare what the host prints with what the plug-in says rather than with stored texts.
class TraceCommands : public SampleDataSuite {
 protected:
  // The first character is replaced, so the request must start with its brace and have at least
  // one member: {"Group":"NRD"} becomes {"Trace":true,"Group":"NRD"}. An empty object would be
  // left with a stray comma, and an empty string makes substr throw.
  static std::string Traced(const std::string& request) {
    return plugin().Process("{\"Trace\":true," + request.substr(1));
  }

  ScratchFolder scratch_;
};

TEST_F(TraceCommands, GroupWithTraceAnswersEveryLineWithItsTrace) {
  for (const char* mode : {"apc", "nrd"}) {
    const std::string path = ExamplesFolder() + "/" + mode + ".jsonl";
    // With three threads the answers must still come out in the order of the lines, as the
    // comparison below is made line by line.
    const HostRun run = RunHost({"group", "--trace", "-q", "--threads", "3", path});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected;
    for (const std::string& line : SplitLines(ReadFile(path))) {
      // Blank lines get no answer, so they add nothing to the expected list.
      if (!line.empty()) expected.push_back(Traced(line));
    }
    EXPECT_EQ(run.OutLines(), expected) << mode;
  }
}

// A row stands for one episode, so a spell of several episodes repeats its own trace in SpellTrace
// on each of its rows, next to the episode's trace.
TEST_F(TraceCommands, CsvOutputEndsEachRowWithTheTracesAsCompactJson) {
  const std::string path = ExamplesFolder() + "/apc.jsonl";
  const HostRun run =
      RunHost({"group", "--trace", "-q", "--mode", "APC", "--output-format", "csv", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::vector<std::string>> rows = CsvRecords(run.out);
  ASSERT_FALSE(rows.empty());
  const std::vector<std::string>& header = rows.front();
  // The checks below count back from the end of the header, which needs at least three columns to
  // stay within it.
  ASSERT_GE(header.size(), 4u);
  EXPECT_EQ(header[header.size() - 2], "SpellTrace");
  EXPECT_EQ(header.back(), "Trace");
  EXPECT_EQ(header[header.size() - 3], "Errors");
  // Row 0 is the header. The counter runs on across the spells, since the rows of one spell follow
  // those of the one before.
  std::size_t row = 1;
  for (const std::string& line : SplitLines(ReadFile(path))) {
    if (line.empty()) continue;
    rapidjson::Document answer;
    answer.Parse(Traced(line).c_str());
    ASSERT_TRUE(answer.IsObject());
    for (const rapidjson::Value& episode : answer["Episodes"].GetArray()) {
      // The assertion stops the test when the table has too few rows, before one past its end is
      // read.
      ASSERT_LT(row, rows.size());
      EXPECT_EQ(rows[row].back(), Compact(episode["Trace"]));
      EXPECT_EQ(rows[row][rows[row].size() - 2], Compact(answer["Trace"]));
      ++row;
    }
  }
  // Equality here shows that no rows are left over after the last episode.
  EXPECT_EQ(row, rows.size());
}

// The request breaks off after "Group":, so the plug-in's answer is not to be had. The line still
// gets a row as wide as the header, and the run ends with status 1.
TEST_F(TraceCommands, CsvRowOfAnUnreadableLineLeavesTheTraceColumnsEmpty) {
  const std::string input = scratch_.Write("bad.jsonl", "{\"Group\":\n");
  const HostRun run =
      RunHost({"group", "--trace", "-q", "--mode", "NRD", "--output-format", "csv", input});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::vector<std::string>> rows = CsvRecords(run.out);
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::string>& header = rows[0];
  const std::vector<std::string>& row = rows[1];
  ASSERT_EQ(row.size(), header.size());
  EXPECT_EQ(header.back(), "Trace");
  // In this mode the message stands directly before Trace, where the APC table has SpellTrace, so
  // the cell before the message is third from the end.
  EXPECT_EQ(row[row.size() - 3], "false");
  // Finding the text at position 0 makes this a test of the prefix. The wording after the line
  // number is left open.
  EXPECT_EQ(row[row.size() - 2].rfind("line 1: ", 0), 0u) << row[row.size() - 2];
  EXPECT_EQ(row.back(), "");
}

// The renal trigger entry "HD" of the sample data: the home-site and child groups fail, the
// hospital group holds, and in it the fistula candidate after the virus one.
constexpr const char* kRenalExplained =
    "Spell NRD01: Success true\n"
    "  (no steps traced)\n"
    "Episode 1 (Id 1): Success true, HRG LD02A\n"
    "  1. RecordCheck\n"
    "  2. VirusMarkers\n"
    "    wrote RenalBBV = [\"NEG\", \"NEG\", \"NEG\"]\n"
    "  3. RenalHrg\n"
    "    looked up \"HD\" in Renal / RenalMod\n"
    "      group 1 trigger rule RenalHomeSite: failed\n"
    "        DataItemInList RenalSite positions 1..3 in RenalSiteHome: failed\n"
    "      group 2 trigger rule AgeChild: failed\n"
    "        DataItemInList Age positions 1..3 in AgeChild: failed\n"
    "      group 3 trigger rule RenalHospitalSite: held\n"
    "        DataItemInList RenalSite positions 1..3 in RenalSiteHospital: held\n"
    "      group 3 candidate 1 (LD01A) rule RenalVirusPositive: failed\n"
    "        DataItemInList RenalBBV positions 1..3 in BBVPositive: failed\n"
    "      group 3 candidate 2 (LD02A) rule RenalFistulaAccess: held\n"
    "        DataItemInList RenalAccess positions 1..3 in RenalFistula: held\n"
    "      chose group 3 candidate 2: LD02A\n"
    "    wrote HRG = \"LD02A\"\n"
    "  4. Outcome\n";

TEST_F(TraceCommands, ExplainPrintsOneRecordsTraceAsText) {
  const std::string path = ExamplesFolder() + "/nrd.jsonl";
  // No --line is given, and the first record, NRD01, is the one explained.
  const HostRun run = RunHost({"explain", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kRenalExplained);

  // A line that is already a traced answer is shown as it stands.
  const std::string first = SplitLines(ReadFile(path)).front();
  const std::string answers = scratch_.Write("answers.jsonl", "\n" + Traced(first) + "\n");
  const HostRun again = RunHost({"explain", answers, "--line", "2"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, kRenalExplained);
}

// A refusal ends with status 2, leaves standard output empty and says one line on standard error,
// compared here as a whole.
TEST_F(TraceCommands, ExplainRefusesWhatItCannotExplainWithOneSentence) {
  const std::string path = ExamplesFolder() + "/nrd.jsonl";
  // The number of lines is taken from the example, so adding records to it does not break the
  // expected message.
  const std::string lines = std::to_string(SplitLines(ReadFile(path)).size());
  // This answer was made without asking for a trace, so it has neither the members of a request
  // nor a trace to show.
  const std::string plainAnswer =
      scratch_.Write("plain.jsonl", plugin().Process(SplitLines(ReadFile(path)).front()) + "\n");
  // This one is taken for a request, but nothing in it or on the command line names a mode.
  const std::string noGroup = scratch_.Write("nogroup.jsonl", R"({"Spell":{"Episodes":[]}})");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"explain", path, "--line", "999"},
       "grouper: " + path + " has " + lines + " lines, so no line 999\n"},
      {{"explain", plainAnswer},
       "grouper: line 1 of " + plainAnswer + " is neither a request nor a traced answer\n"},
      {{"explain", noGroup},
       "grouper: line 1 of " + noGroup +
           " has no \"Group\" member (name its mode there or with --mode)\n"},
  };
  for (const auto& c : cases) {
    const HostRun run = RunHost(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace grouper::testing
