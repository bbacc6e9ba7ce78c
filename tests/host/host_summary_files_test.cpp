// The summary a run keeps (--summary as CSV or JSON, --report as a page), spreadsheet
// damage named in it, and output to something that is not a regular file written in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

// The paediatric example as a spreadsheet saves it: codes without their leading zeros and
// one date as dd/mm/yyyy.
std::string SpreadsheetSaved() {
  // The result is a changed copy in memory. The example on disk stays as it is, since the caller
  // writes this text to a file of its own.
  std::string text = ReadFile(ExamplesFolder() + "/pcc.csv");
  // The commas on both sides tie a match to two whole neighbouring cells, so digits inside a
  // longer value are left alone. ",04,07," becomes ",4,7,", while a cell such as 1042 has no
  // match.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{",04,07,", ",4,7,"},
                                 {",20230110,20230112,", ",10/01/2023,20230112,"}}) {
    // The search goes on from `at`, so text already put in is not looked at a second time, and it
    // ends when find answers npos.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      // The step is the length of the new text, not of the old one, because the two differ: the
      // codes shrink from 7 characters to 5 and the dates grow from 19 to 21.
      at += to.size();
    }
  }
  return text;
}

TEST(SummaryFiles, TheCsvTableHoldsEveryHrgWithItsTextAndEveryError) {
  ScratchFolder scratch;
  const std::string table = scratch.Path("summary.csv");
  const HostRun run =
      RunHost({"group", "-q", "--data", SampleData(), "--mode", "APC",
               ExamplesFolder() + "/apc.csv", "-o", scratch.Path("out.csv"), "--summary", table});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(ReadFile(table));
  // The assertion ends the test before lines[0] is read from an empty table.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Table,Mode,HRG,Text,Field,Message,Count,Share");
  // The two empty cells are Field and Message, which belong to error rows. The share is taken of
  // the spells: 11 of the 41 in this example give 11 / 41 = 0.268293.
  EXPECT_EQ(lines[1], "HRG,APC,UZ01Z,Data Invalid for Grouping,,,11,0.268293");
  std::size_t hrgs = 0;
  std::size_t errors = 0;
  for (const std::string& line : lines) {
    // The comma in the prefix makes it match the whole first cell, and the heading row, which
    // starts with "Table,", adds to neither count.
    hrgs += line.starts_with("HRG,") ? 1 : 0;
    errors += line.starts_with("Error,") ? 1 : 0;
  }
  EXPECT_GT(hrgs, 5u) << "the whole table, not the five most frequent";
  // An error row leaves Mode, HRG and Text empty, hence the four commas before Age. The text
  // searched for stops after the count, so the share is left open.
  EXPECT_NE(ReadFile(table).find("Error,,,,Age,is invalid,1,"), std::string::npos);
  EXPECT_GT(errors, 5u);
}

// The run goes without -q, unlike its neighbours here, because the checks look for the sentences
// in what it says on run.err.
TEST(SummaryFiles, SpreadsheetDamageIsNamedOncePerFieldAndNothingIsRewritten) {
  ScratchFolder scratch;
  const std::string input = scratch.Write("saved.csv", SpreadsheetSaved());
  const std::string summary = scratch.Path("summary.json");
  const HostRun run = RunHost({"group", "--data", SampleData(), "--mode", "PCC", input, "-o",
                               scratch.Path("out.csv"), "--summary", summary});
  ASSERT_EQ(run.status, 0) << run.err;
  // One replaced pair damages two cells, the PCC_CCUF code and the CCAC code beside it, so both
  // fields report the same four values. The date pair changes one cell of its two and is counted
  // once.
  for (const char* said :
       {"spreadsheet damage: PCC_CCUF (PCC): 4 invalid values would be valid with their leading "
        "zeros (\"4\" for \"04\")",
        "spreadsheet damage: CCAC (PCC): 4 invalid values would be valid with their leading zeros "
        "(\"7\" for \"07\")",
        "spreadsheet damage: CCDate (PCC): 1 invalid values look like dd/mm/yyyy dates "
        "(\"10/01/2023\")"}) {
    EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
  }
  // The two raw strings join within "lost leading zeros". The text searched for ends at the comma
  // after "restored", so members that follow it may change without failing this check.
  EXPECT_NE(ReadFile(summary).find(R"({"mode":"PCC","field":"PCC_CCUF","kind":"lost leading )"
                                   R"(zeros","count":4,"example":"4","restored":"04",)"),
            std::string::npos)
      << ReadFile(summary);
  // The rows say what the plug-in found, as they stand.
  EXPECT_NE(ReadFile(scratch.Path("out.csv")).find("PCC_CCUF is invalid (value \"\"4\"\")"),
            std::string::npos);
}

TEST(SummaryFiles, AJsonSummaryAndAPageAskedTogetherAreEachAsWhenAskedAlone) {
  ScratchFolder scratch;
  // The three runs share one out.csv, which a later run writes again; the summaries and pages have
  // names of their own. A failed run is reported with its error text, and the runs after it still
  // take place.
  const auto run = [&](std::vector<std::string> files) {
    std::vector<std::string> words = {"group",
                                      "-q",
                                      "--data",
                                      SampleData(),
                                      "--mode",
                                      "APC",
                                      ExamplesFolder() + "/apc.csv",
                                      "-o",
                                      scratch.Path("out.csv")};
    // The files asked for go last, so the command line before them is the same in the three runs
    // and a difference can come from these options alone.
    words.insert(words.end(), files.begin(), files.end());
    const HostRun ran = RunHost(words);
    EXPECT_EQ(ran.status, 0) << ran.err;
  };
  run({"--summary", scratch.Path("alone.json")});
  run({"--report", scratch.Path("alone.html")});
  run({"--summary", scratch.Path("both.json"), "--report", scratch.Path("both.html")});
  const std::string json = ReadFile(scratch.Path("alone.json"));
  // Without this check two empty files would pass the comparison below as equal.
  ASSERT_TRUE(json.ends_with("}\n")) << json;
  EXPECT_EQ(ReadFile(scratch.Path("both.json")), json);
  EXPECT_EQ(ReadFile(scratch.Path("both.html")), ReadFile(scratch.Path("alone.html")));
}

// The same device is given for the rows, the summary and the page, so the three ways of writing a
// file are tried in one run.
TEST(SummaryFiles, AnOutputThatIsNoRegularFileIsWrittenInPlace) {
  const HostRun run =
      RunHost({"group", "-q", "--data", SampleData(), ExamplesFolder() + "/nrd.jsonl", "-o",
               "/dev/null", "--summary", "/dev/null", "--report", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A finished file moved over this name would have turned the device into a regular file, and
  // later users of /dev/null would suffer from it.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.partial"));
}

}  // namespace
}  // namespace grouper::testing
