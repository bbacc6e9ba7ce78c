// The group command run as a process: JSON Lines and CSV in and out, malformed input,
// order on many threads and answers far larger than the first buffer.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/HostRunner.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// A renal request with one episode; the values need not be valid for these tests.
std::string RenalRequest(const std::string& spell, const std::string& episode) {
  // The Ids are pasted in without JSON escaping, so callers pass plain text. "Group" comes first,
  // right after the opening brace, and the root's own brace is the last character; the tests that
  // cut out the mode or insert a member count on both positions.
  return R"({"Group":"NRD","Spell":{"Id":")" + spell + R"(","Episodes":[{"Id":")" + episode +
         R"(","RenalMod":"HD","RenalSite":"HOSP","Age":"64"}]}})";
}

// Ends every line with a line feed, the last included, so an empty element becomes a blank input
// line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A parse failure is recorded without stopping the test, and only the first 200 characters are
// printed because some answers run to megabytes.
rapidjson::Document Parsed(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str());
  EXPECT_FALSE(document.HasParseError()) << text.substr(0, 200);
  return document;
}

// The plug-in itself, loaded into the test and prepared with the sample data, to compare
// the host's output with bare CS_Process answers.
class GroupCommand : public SampleDataSuite {
 protected:
  static std::string Answer(const std::string& request) { return plugin().Process(request); }

  // GoogleTest builds a new fixture object for each test, so no test sees another's scratch files.
  ScratchFolder scratch_;
};

// The host runs on four threads while the expected answers are computed here one after another, so
// the comparison covers the order of the output as well as its content.
TEST_F(GroupCommand, AnswersEachExampleLineAsThePluginDoesInInputOrder) {
  // Counted so that an empty examples folder fails the test instead of passing it with nothing
  // compared.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesFolder())) {
    if (entry.path().extension() != ".jsonl") continue;
    ++files;
    const std::string path = entry.path().string();
    const HostRun run = RunHost({"group", "--threads", "4", "-q", path});
    ASSERT_EQ(run.status, 0) << path << ": " << run.err;
    std::vector<std::string> expected;
    for (const std::string& line : SplitLines(ReadFile(path))) {
      // The host writes nothing for a line of only blanks, tabs or carriage returns, so such a
      // line must not add an expected answer either.
      if (line.find_first_not_of(" \t\r") != std::string::npos) expected.push_back(Answer(line));
    }
    EXPECT_EQ(run.OutLines(), expected) << path;
    EXPECT_EQ(run.err, "") << path;
  }
  EXPECT_GT(files, 0) << "no examples/*.jsonl to group";
}

// Each input line must give exactly one output line, in order: the plug-in's answer for a sound
// request, or a JSON object with Success false, the line number and an INPUT error for one that
// cannot be read. One bad line turns the exit status to 1 but does not stop the lines after it.
TEST_F(GroupCommand, GivesEveryMalformedLineAnOutputLineAndGoesOn) {
  const struct {
    std::string line;
    std::string fault;  // "" for a request the plug-in answers
  } cases[] = {
      {RenalRequest("S1", "E1"), ""},
      {"not json", "line 2: the line is not valid JSON: invalid value at character "},
      {"[1,2]", "line 3: the line is not a JSON object"},
      {R"({"Spell":{}})",
       "line 4: the request has no \"Group\" member (name its mode there or with --mode)"},
      {R"({"Group":"NRD","Spell":{"Id":"S5")", "line 5: the line is not valid JSON: "},
      {RenalRequest("S6", "E6") + "\r", ""},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  const HostRun run = RunHost({"group"}, Joined(lines));

  EXPECT_EQ(run.status, 1) << "some records were not read";
  const std::vector<std::string> out = run.OutLines();
  // Has to stop the test on a mismatch, because the loop uses the same index for the output lines
  // and the cases.
  ASSERT_EQ(out.size(), std::size(cases));
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (cases[i].fault.empty()) {
      std::string request = cases[i].line;
      // The host accepts CRLF line ends, so the expected answer is that of the request without its
      // carriage return.
      if (request.back() == '\r') request.pop_back();
      EXPECT_EQ(out[i], Answer(request));
      continue;
    }
    const rapidjson::Document answer = Parsed(out[i]);
    EXPECT_FALSE(answer["Success"].GetBool());
    // Line numbers count from 1, and this input has no blank lines, so output i belongs to input
    // line i + 1.
    EXPECT_EQ(answer["Line"].GetUint64(), i + 1);
    EXPECT_STREQ(answer["Errors"][0]["Field"].GetString(), "INPUT");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the parser's detail after the prefix, such as the character position, is left open.
    EXPECT_EQ(std::string(answer["Errors"][0]["Message"].GetString()).rfind(cases[i].fault, 0), 0u)
        << answer["Errors"][0]["Message"].GetString();
  }
  // Without -q the summary goes to standard error; the four are cases 2 to 5, while the first and
  // last are answered.
  EXPECT_NE(run.err.find("4 unreadable"), std::string::npos) << run.err;
}

TEST_F(GroupCommand, SkipsBlankLinesButCountsThemInLineNumbers) {
  const HostRun run =
      RunHost({"group", "-q"}, Joined({"", RenalRequest("S1", "E1"), "", "  ", "nope"}));
  const std::vector<std::string> out = run.OutLines();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Answer(RenalRequest("S1", "E1")));
  EXPECT_NE(out[1].find("\"line 5: "), std::string::npos) << out[1];
}

TEST_F(GroupCommand, ModeOptionReplacesOrSuppliesTheGroup) {
  const std::string request = RenalRequest("S1", "E1");
  std::string withoutGroup = request;
  // Erasing from position 1 keeps the opening brace and takes the comma along, leaving
  // {"Spell":...}, which is still valid JSON.
  withoutGroup.erase(1, std::string(R"("Group":"NRD",)").size());
  std::string otherGroup = request;
  // The first "NRD" in the text is the value of "Group", so only the mode changes.
  otherGroup.replace(otherGroup.find("NRD"), 3, "EM");
  // The mode may be named in any case; requests get it as the plug-in spells it.
  for (const char* mode : {"NRD", "nrd", "Nrd"}) {
    const HostRun run =
        RunHost({"group", "-q", "--mode", mode}, withoutGroup + "\n" + otherGroup + "\n");
    ASSERT_EQ(run.status, 0) << mode << ": " << run.err;
    // One line lacked the mode and the other named EM, yet both must be answered as the NRD
    // request is: the option fills a gap and overrides a value alike.
    EXPECT_EQ(run.OutLines(), (std::vector<std::string>{Answer(request), Answer(request)})) << mode;
  }
}

// A member nested far deeper than any stack could follow by recursion, in a request that
// is otherwise grouped as usual: the host reads it, with and without a mode to set, and
// answers it as the plug-in does.
TEST_F(GroupCommand, ReadsRequestsOfAnyNestingDepth) {
  constexpr std::size_t kDepth = 200000;
  // The leading comma lets this text go in directly after the last member of an object.
  const std::string deep = R"(,"Deep":)" + std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string request = RenalRequest("S1", "E1");
  // Inserting before the last character, the root's closing brace, makes "Deep" a member of the
  // root beside "Spell".
  request.insert(request.size() - 1, deep);
  std::string withoutGroup = request;
  withoutGroup.erase(1, std::string(R"("Group":"NRD",)").size());
  // A "Group" of the root whose value is itself deeply nested is replaced whole.
  std::string deepGroup = request;
  // The five characters replaced include the quotation marks, so the mode's value becomes 200000
  // nested arrays around a 1.
  deepGroup.replace(deepGroup.find(R"("NRD")"), 5,
                    std::string(kDepth, '[') + "1" + std::string(kDepth, ']'));
  const std::string expected = Answer(request);
  // Shows that the plug-in really grouped the deep request; without this, the comparisons below
  // could pass on matching refusals.
  ASSERT_NE(expected.find(R"("Id":"S1")"), std::string::npos) << expected.substr(0, 200);

  HostRun run = RunHost({"group", "-q"}, request + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines(), std::vector<std::string>{expected});
  run = RunHost({"group", "-q", "--mode", "NRD"}, withoutGroup + "\n" + deepGroup + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines(), (std::vector<std::string>{expected, expected}));
}

TEST_F(GroupCommand, KeepsInputOrderOnManyThreads) {
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) lines.push_back(RenalRequest(Numbered("S", i), Numbered("E", i)));
  const std::string input = scratch_.Write("many.jsonl", Joined(lines));
  const HostRun one = RunHost({"group", "-q", "--threads", "1", input});
  const HostRun many = RunHost({"group", "-q", "--threads", "8", input});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(many.status, 0) << many.err;
  // Compares the whole output byte for byte with that of a single thread.
  EXPECT_EQ(many.out, one.out);
  const std::vector<std::string> out = many.OutLines();
  ASSERT_EQ(out.size(), lines.size());
  // Equal runs could still share a wrong order, so seven lines, 0, 499, 998 and on to 2994, are
  // also checked against the Id their position calls for. The closing quotation mark in the search
  // keeps E499 from matching a longer number.
  for (std::size_t i = 0; i < out.size(); i += 499) {
    EXPECT_NE(out[i].find(Numbered(R"("Id":"E)", i) + "\""), std::string::npos) << out[i];
  }
}

TEST_F(GroupCommand, GrowsTheBufferUntilAHugeAnswerIsWhole) {
  // Some 5 MB of answer: far beyond the first buffer, so the count must be obeyed.
  constexpr int kEpisodes = 30000;
  // 30000 Ids of at least 151 characters come to over 4.5 million characters, so the Ids alone
  // carry the answer past the 4 MiB checked below.
  const std::string padding(150, 'x');
  std::string request = R"({"Group":"NRD","Spell":{"Id":"BIG","Episodes":[)";
  for (int i = 0; i < kEpisodes; ++i) {
    if (i > 0) request += ",";
    request += R"({"Id":")" + padding + std::to_string(i) + "\"}";
  }
  request += "]}}";
  const HostRun run = RunHost({"group", "-q"}, request + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> out = run.OutLines();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_GT(out[0].size(), 4u * 1024 * 1024);
  const rapidjson::Document answer = Parsed(out[0]);
  ASSERT_TRUE(answer.HasMember("Episodes"));
  ASSERT_EQ(answer["Episodes"].Size(), static_cast<rapidjson::SizeType>(kEpisodes));
  // The last episode is the one a truncated answer would lose, so its full Id is compared.
  EXPECT_EQ(answer["Episodes"][kEpisodes - 1]["Id"].GetString(),
            padding + std::to_string(kEpisodes - 1));
}

TEST_F(GroupCommand, WritesCsvRowsThatAgreeWithThePluginsAnswers) {
  const std::string csv = scratch_.Write("renal.csv",
                                         "Id,RenalMod,RenalSite,RenalAccess,HBV,HCV,HIV,Age\n"
                                         "E1,21,01,,,,,50\n"
                                         "E2,\"2,1\",01,,neg,,,\n"
                                         "E3,21,01,,,,,7\n");
  const HostRun run = RunHost({"group", "-q", "--mode", "NRD", csv, "--output-format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRecords(run.out);
  ASSERT_EQ(rows.size(), 4u);
  // The input has no SpellId column, and the output then has none either.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Id", "HRG", "Success", "Errors"}));

  // The same three rows written as requests: each row is a spell of its own under the row's Id,
  // empty cells are left out, and the quoted "2,1" is one value with its comma kept.
  const std::string requests[] = {
      R"({"Group":"NRD","Spell":{"Id":"E1","Episodes":[{"Id":"E1","RenalMod":"21","RenalSite":"01","Age":"50"}]}})",
      R"({"Group":"NRD","Spell":{"Id":"E2","Episodes":[{"Id":"E2","RenalMod":"2,1","RenalSite":"01","HBV":"neg"}]}})",
      R"({"Group":"NRD","Spell":{"Id":"E3","Episodes":[{"Id":"E3","RenalMod":"21","RenalSite":"01","Age":"7"}]}})",
  };
  for (std::size_t i = 0; i < std::size(requests); ++i) {
    const rapidjson::Document answer = Parsed(Answer(requests[i]));
    const rapidjson::Value& episode = answer["Episodes"][0];
    const auto& row = rows[i + 1];
    EXPECT_EQ(row[0], Numbered("E", i + 1));
    EXPECT_EQ(row[1], episode.HasMember("HRG") ? episode["HRG"].GetString() : "");
    // A row counts as successful only if both the spell's answer and the episode's say so.
    const bool success = answer["Success"].GetBool() && episode["Success"].GetBool();
    EXPECT_EQ(row[2], success ? "true" : "false");
    // Every error of the answer is named in the row's readable errors.
    const rapidjson::Value* lists[] = {answer.HasMember("Errors") ? &answer["Errors"] : nullptr,
                                       episode.HasMember("Errors") ? &episode["Errors"] : nullptr};
    // An answer may carry errors on the spell, on the episode, on both or on neither; a list that
    // is absent is null here and skipped.
    for (const rapidjson::Value* errors : lists) {
      if (errors == nullptr) continue;
      for (const rapidjson::Value& error : errors->GetArray()) {
        EXPECT_NE(row[3].find(error["Field"].GetString()), std::string::npos) << row[3];
        EXPECT_NE(row[3].find(error["Message"].GetString()), std::string::npos) << row[3];
      }
    }
  }
}

TEST_F(GroupCommand, GroupsConsecutiveCsvRowsOfASpellIntoOneRequest) {
  const std::string csv = scratch_.Write("spells.csv",
                                         "SpellId,Id,Age\n"
                                         "S1,E1,40\n"
                                         "S1,E2,40\n"
                                         "S2,E3,41\n");
  // E1 and E2 stand next to each other under S1 and become one request with two episodes; E3
  // starts a second one.
  const HostRun json = RunHost({"group", "-q", "--mode", "NRD", csv, "--output-format", "jsonl"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(
      json.OutLines(),
      (std::vector<std::string>{
          Answer(
              R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[{"Id":"E1","Age":"40"},{"Id":"E2","Age":"40"}]}})"),
          Answer(R"({"Group":"NRD","Spell":{"Id":"S2","Episodes":[{"Id":"E3","Age":"41"}]}})")}));

  // With no output format named, CSV input gives CSV output, and the two-episode spell is spread
  // over two rows again.
  const HostRun rows = RunHost({"group", "-q", "--mode", "NRD", csv});
  ASSERT_EQ(rows.status, 0) << rows.err;
  const auto table = CsvRecords(rows.out);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0][0], "SpellId");
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_EQ(table[i][0], i < 3 ? "S1" : "S2");
    EXPECT_EQ(table[i][1], Numbered("E", i));
  }
}

TEST_F(GroupCommand, TurnsJsonLinesIntoCsvRowsPerEpisode) {
  const std::string twoEpisodes =
      R"({"Group":"NRD","Spell":{"Id":"S2","Episodes":[{"Id":"E2"},{"Id":"E3"}]}})";
  const HostRun run = RunHost({"group", "-q", "--mode", "NRD", "--output-format", "csv"},
                              Joined({RenalRequest("S1", "E1"), twoEpisodes, "{oops"}));
  EXPECT_EQ(run.status, 1);
  const auto rows = CsvRecords(run.out);
  // The header, one row for S1, two for S2 and one for the broken line make five.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"SpellId", "Id", "HRG", "Success", "Errors"}));
  const std::vector<std::pair<std::string, std::string>> ids = {
      {"S1", "E1"}, {"S2", "E2"}, {"S2", "E3"}, {"", ""}};
  // The unreadable line has no Ids to report, so its row leaves both columns empty and is
  // identified by the line number in its error.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(rows[i + 1][0], ids[i].first);
    EXPECT_EQ(rows[i + 1][1], ids[i].second);
  }
  EXPECT_EQ(rows[4][4].rfind("line 3: the line is not valid JSON", 0), 0u) << rows[4][4];
}

TEST_F(GroupCommand, GivesEveryMalformedCsvRowAnOutputRowWithItsLine) {
  const std::string csv = scratch_.Write("bad.csv",
                                         "Id,Age\n"
                                         "E1,40\n"
                                         "E2,40,surplus\n"
                                         "E3,4\"1\n"
                                         "\"E4\"x,41\n"
                                         "E5,42\n");
  const HostRun run = RunHost({"group", "--mode", "NRD", csv});
  EXPECT_EQ(run.status, 1);
  const auto rows = CsvRecords(run.out);
  ASSERT_EQ(rows.size(), 6u);
  const std::string errors[] = {"", "line 3: the row has 3 fields but the header has 2",
                                "line 4: a quotation mark stands inside a field",
                                "line 5: a closing quotation mark is followed by text", ""};
  for (std::size_t i = 0; i < std::size(errors); ++i) {
    const auto& row = rows[i + 1];
    if (errors[i].empty()) {
      EXPECT_EQ(row.front(), Numbered("E", i + 1));
      continue;
    }
    // Success and Errors are the last two columns, so they are counted from the end of the row.
    EXPECT_EQ(row[row.size() - 2], "false");
    EXPECT_EQ(row.back().rfind(errors[i], 0), 0u) << row.back();
  }
  EXPECT_NE(run.err.find("3 unreadable"), std::string::npos) << run.err;
}

TEST_F(GroupCommand, KeepsStdoutForRecordsAndPutsTheSummaryOnStderr) {
  const std::string input = scratch_.Write(
      "two.jsonl", RenalRequest("S1", "E1") + "\n" + RenalRequest("S2", "E2") + "\n");
  const std::string output = scratch_.Path("out.jsonl");
  // With -o the records go to the file and standard output stays empty, while the summary still
  // goes to standard error.
  const HostRun run = RunHost({"group", input, "-o", output});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(SplitLines(ReadFile(output)).size(), 2u);
  EXPECT_EQ(run.err.rfind("grouper: 2 spells, ", 0), 0u) << run.err;

  // -q drops the summary and leaves the records on standard output untouched.
  const HostRun quiet = RunHost({"group", "-q", input});
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.OutLines().size(), 2u);
}

}  // namespace
}  // namespace grouper::testing
