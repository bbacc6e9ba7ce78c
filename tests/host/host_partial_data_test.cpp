// A data release that lacks what some modes need: check names each mode's state, and group,
// explain and serve go on with the modes that initialised, answer requests for the others
// as the plug-in does, and say once which are unavailable.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ServeProcess.h"
#include "host/HostRunner.h"
#include "plugin/ModeReadiness.h"
#include "support/FixtureData.h"

namespace grouper::testing {
namespace {

using host::ProblemsByMode;

// Searched for as an exact part of an answer, so its spelling must match what the program writes.
constexpr char kAccNotInitialised[] =
    R"({"Field":"PLUGIN","Message":"ACC Processor has not been initalised")";
// The whole warning line with its newline. Runs with -q, and explain, must write exactly this to
// the error stream; group without -q need only begin with it.
constexpr char kUnavailable[] =
    "grouper: warning: the modes ACC and NCC are unavailable (ACC: no validation list ACC_CCUF "
    "for the field ACC_CCUF; NCC: no validation list NCC_CCUF for the field NCC_CCUF); their "
    "requests are answered as not initialised\n";

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The sample data without the validation lists of the ACC and NCC unit functions, so that
// those two modes do not initialise and the other five do.
class PartialRelease : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FixtureFiles files = SampleFiles();
    std::string kept;
    for (const std::string& row : SplitLines(files["ValidationLists.csv"])) {
      // rfind with position 0 can match only at the start of the row, so this is a test for a
      // prefix. The comma belongs to the prefix, so that a list whose name merely begins with
      // ACC_CCUF would be kept.
      if (row.rfind("ACC_CCUF,", 0) != 0 && row.rfind("NCC_CCUF,", 0) != 0) kept += row + "\n";
    }
    files["ValidationLists.csv"] = kept;
    // Made once and shared by the tests of the suite, which only read it. The pointer is valid
    // from here until TearDownTestSuite, so Folder() must not be called outside that span.
    data_ = new FixtureData(files);
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  static std::string Folder() { return data_->folder(); }
  static std::string Example(const char* name) { return ExamplesFolder() + "/" + name; }

  static FixtureData* data_;
};

FixtureData* PartialRelease::data_ = nullptr;

TEST_F(PartialRelease, CheckSaysWhichModesInitialisedAndWhyTheOthersDidNot) {
  const HostRun run = RunHost({"check", "--data", Folder()});
  // The folder loads, yet check ends with 1 because two modes are missing. Data with which no mode
  // initialises gives 2 from the commands that group.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Reference data: loaded from " + Folder() + "\n"), std::string::npos)
      << run.out;
  // One search for the whole block fixes the order of the modes and the alignment as well as the
  // wording.
  EXPECT_NE(run.out.find("Modes:          APC  initialised\n"
                         "                NAC  initialised\n"
                         "                EM   initialised\n"
                         "                ACC  not initialised: no validation list ACC_CCUF for "
                         "the field ACC_CCUF\n"
                         "                NCC  not initialised: no validation list NCC_CCUF for "
                         "the field NCC_CCUF\n"
                         "                PCC  initialised\n"
                         "                NRD  initialised\n"),
            std::string::npos)
      << run.out;
  // Compared in full and not with kUnavailable, since check words this as an error, without
  // "warning: ".
  EXPECT_EQ(run.err,
            "grouper: the modes ACC and NCC are unavailable (ACC: no validation list "
            "ACC_CCUF for the field ACC_CCUF; NCC: no validation list NCC_CCUF for the "
            "field NCC_CCUF); their requests are answered as not initialised\n");
}

// Requests for a mode that initialised get the answers the whole release gives.
TEST_F(PartialRelease, GroupsTheModesThatInitialisedAsTheWholeReleaseDoes) {
  for (const char* example : {"apc.jsonl", "nrd.jsonl", "em.jsonl"}) {
    const HostRun partial = RunHost({"group", "--data", Folder(), Example(example)});
    // Only this run has -q: its error stream is not looked at, while the partial run must show
    // that the warning comes first.
    const HostRun whole = RunHost({"group", "--data", SampleData(), "-q", Example(example)});
    EXPECT_EQ(partial.status, 0) << example << "\n" << partial.err;
    EXPECT_EQ(partial.out, whole.out) << example;
    EXPECT_EQ(partial.err.rfind(kUnavailable, 0), 0u) << example << "\n" << partial.err;
    // The warning holds the word once itself, so a count of one means that nothing after it
    // repeats the news.
    EXPECT_EQ(Occurrences(partial.err, "unavailable"), 1u) << partial.err;
  }
  const HostRun csv =
      RunHost({"group", "-q", "--data", Folder(), "--mode", "NRD", Example("nrd.csv")});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // The expected output comes from a run without --data, so this comparison relies on the data
  // used by default being the whole release. Other tests of this suite do the same.
  EXPECT_EQ(csv.out, RunHost({"group", "-q", "--mode", "NRD", Example("nrd.csv")}).out);
}

// A run with a record of a mode that did not initialise ends with status 1; every other
// record is grouped.
TEST_F(PartialRelease, AnswersRequestsForAnUnavailableModeAsNotInitialised) {
  const std::string apc = ReadFile(Example("apc.jsonl"));
  // A single ACC request, put after the APC ones, so that its answer is the last line and the
  // answers before it can be compared as one block.
  const std::string acc = SplitLines(ReadFile(Example("acc.jsonl"))).front() + "\n";
  const HostRun mixed = RunHost({"group", "-q", "--data", Folder()}, apc + acc);
  EXPECT_EQ(mixed.status, 1) << mixed.err;
  // Even with -q the warning is written, and nothing else.
  EXPECT_EQ(mixed.err, kUnavailable);
  const std::vector<std::string> lines = mixed.OutLines();
  ASSERT_EQ(lines.size(), SplitLines(apc).size() + 1);
  EXPECT_NE(lines.back().find(kAccNotInitialised), std::string::npos) << lines.back();
  // The mode is left out of the searched text, so the count would also catch an APC record
  // answered this way.
  EXPECT_EQ(Occurrences(mixed.out, "has not been initalised"), 1u);
  // Cuts off the last answer and its newline, hence the extra 1. What remains must equal, byte for
  // byte, the output for the APC requests alone.
  EXPECT_EQ(mixed.out.substr(0, mixed.out.size() - lines.back().size() - 1),
            RunHost({"group", "-q"}, apc).out);

  // The mode named by --mode stands for every record.
  const HostRun forced = RunHost({"group", "-q", "--data", Folder(), "--mode", "ncc"}, apc);
  EXPECT_EQ(forced.status, 1);
  // One message for each APC request shows that --mode overrides the "Group" of the requests. The
  // option is given in lower case, and the message names the mode in capitals.
  EXPECT_EQ(Occurrences(forced.out, "NCC Processor has not been initalised"),
            SplitLines(apc).size());
}

// The schema names no field of a mode that did not initialise, so no CSV of it can be read.
TEST_F(PartialRelease, RefusesCsvOfAnUnavailableModeInOneSentence) {
  // The three ways to need the CSV columns of the mode: reading CSV to group it, writing CSV from
  // JSON Lines, and reading CSV to explain it. The second shows that the output format alone is
  // enough for a refusal.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"group", "--data", Folder(), "--mode", "ACC", Example("acc.csv")},
        {"group", "--data", Folder(), "--mode", "ACC", Example("acc.jsonl"), "--output-format",
         "csv"},
        {"explain", "--data", Folder(), "--mode", "ACC", Example("acc.csv")}}) {
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.status, 2) << arguments[4];
    // The refusal comes before any output, so no partial result is left behind.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "grouper: the mode ACC did not initialise (no validation list ACC_CCUF for the "
              "field ACC_CCUF), so CSV for it can be neither read nor written; JSON Lines "
              "requests for it are answered as not initialised\n");
  }
}

TEST_F(PartialRelease, ExplainsARecordOfEitherKindOfMode) {
  const HostRun apc =
      RunHost({"explain", "--data", Folder(), "--id", "APC03", Example("apc.jsonl")});
  EXPECT_EQ(apc.status, 0) << apc.err;
  // Explaining a record of a mode that initialised must not differ from the default data; the
  // missing lists show only on the error stream.
  EXPECT_EQ(apc.out, RunHost({"explain", "--id", "APC03", Example("apc.jsonl")}).out);
  EXPECT_EQ(apc.err, kUnavailable);

  const HostRun acc = RunHost({"explain", "--data", Folder(), Example("acc.jsonl")});
  // The record is still explained, with the plug-in's error in the output, and the status 1 tells
  // a script that it was not grouped.
  EXPECT_EQ(acc.status, 1) << acc.err;
  EXPECT_NE(acc.out.find("error PLUGIN: ACC Processor has not been initalised"), std::string::npos)
      << acc.out;
  EXPECT_EQ(acc.err, kUnavailable);
}

TEST_F(PartialRelease, ServesTheModesThatInitialisedAndNamesTheOthers) {
  ServeProcess service({"--data", Folder(), "--threads", "2"});
  ASSERT_TRUE(service.started()) << service.failure();
  httplib::Client client(service.host(), service.port());
  client.set_read_timeout(60);
  const auto health = client.Get("/health");
  // A result without a response must not be dereferenced, so the test ends here if the request
  // failed.
  ASSERT_TRUE(health);
  // ModesInitialised is false as soon as one mode is missing, although the service runs.
  // UnavailableModes gives the reason under each mode's name, and the closing brace in the
  // searched text proves that no third mode is listed.
  EXPECT_NE(health->body.find(R"("ModesInitialised":false,"UnavailableModes":{"ACC":"no )"
                              R"(validation list ACC_CCUF for the field ACC_CCUF","NCC":"no )"
                              R"(validation list NCC_CCUF for the field NCC_CCUF"},)"),
            std::string::npos)
      << health->body;

  const std::string nrd = SplitLines(ReadFile(Example("nrd.jsonl"))).front();
  const auto grouped = client.Post("/group", nrd, "application/json");
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->status, 200);
  // The service sends the answer without the newline that the command writes after it, so one is
  // added before comparing.
  EXPECT_EQ(grouped->body + "\n", RunHost({"group", "-q"}, nrd + "\n").out);
  const std::string acc = SplitLines(ReadFile(Example("acc.jsonl"))).front();
  const auto refused = client.Post("/group", acc, "application/json");
  ASSERT_TRUE(refused);
  // A request for a missing mode gets an answer with the plug-in's own error in it, the same text
  // that group writes.
  EXPECT_NE(refused->body.find(kAccNotInitialised), std::string::npos) << refused->body;
  EXPECT_EQ(service.Stop(), 0);
}

// An incomplete release can be damaged too: check says both.
TEST(PartialReleaseCheck, NamesTheUnavailableModesAndTheDamage) {
  FixtureFiles files = SampleFiles();
  std::string kept;
  for (const std::string& row : SplitLines(files["ValidationLists.csv"])) {
    // Only the ACC list is dropped here. With NCC intact the message must use the singular: "the
    // mode ACC is" and "its requests".
    if (row.rfind("ACC_CCUF,", 0) != 0) kept += row + "\n";
  }
  files["ValidationLists.csv"] = kept + "RenalBBV\nRenalBBV,UNK\n";  // the short row ends it
  FixtureData data(files);
  const HostRun run = RunHost({"check", "--data", data.folder()});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = SplitLines(run.err);
  // One line for each problem, the missing mode first and the damage second. Both are compared by
  // their beginnings, which leaves the details that follow open.
  ASSERT_EQ(lines.size(), 2u) << run.err;
  EXPECT_EQ(lines[0].rfind("grouper: the mode ACC is unavailable (ACC: no validation list "
                           "ACC_CCUF for the field ACC_CCUF); its requests are answered as not "
                           "initialised",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("grouper: the reference data in " + data.folder() + " is damaged: ", 0),
            0u)
      << lines[1];
}

// Only a release with which no mode initialised is refused, by every command that groups.
TEST(PartialReleaseRefusal, RefusesDataWithWhichNoModeInitialised) {
  FixtureFiles files = SampleFiles();
  // Empties the file instead of dropping some rows, so that every mode lacks its lists and none
  // can initialise.
  files["ValidationLists.csv"] = "";
  FixtureData data(files);
  const std::string expected =
      "grouper: no grouping mode initialised with the reference data in " + data.folder() + ": ";
  const std::string jsonl = ExamplesFolder() + "/nrd.jsonl";
  // Port 0 lets the system choose a free port, so the serve case cannot clash with another
  // service. It is expected to end with status 2 instead of staying up.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"group", "--data", data.folder(), jsonl},
        {"explain", "--data", data.folder(), jsonl},
        {"serve", "--data", data.folder(), "--port", "0"}}) {
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_EQ(run.out, "") << arguments[0];
    // Only the beginning is fixed; the reason after the colon may be any text that stays on one
    // line.
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
  }
}

TEST(ProblemsByMode, SplitsThePreparationErrorAtEachModesName) {
  const std::vector<std::string> modes{"APC", "ACC", "NCC"};
  // The reasons stand in the order of modes, one for each, and are empty for a mode without a
  // problem. "NCC: one; NCC: two" gives "one; two" in third place, since a repeated name adds to
  // its entry. A text that names no mode leaves all three empty.
  const struct {
    const char* error;
    std::vector<std::string> reasons;
  } cases[] = {
      {"", {"", "", ""}},
      {"ACC: no list X", {"", "no list X", ""}},
      {"ACC: no list X; NCC: no list Y", {"", "no list X", "no list Y"}},
      // An entry runs to the next mode's name: "; " alone does not end it.
      {"ACC: rows a; b; NCC: c", {"", "rows a; b", "c"}},
      {"NCC: one; NCC: two", {"", "", "one; two"}},
      // A name inside an entry, or one that only begins like a mode's, is not a mode's.
      {"APC: the list ACC: odd; ACCX: none", {"the list ACC: odd; ACCX: none", "", ""}},
      {"every file is empty", {"", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProblemsByMode(c.error, modes), c.reasons) << c.error;
  }
}

}  // namespace
}  // namespace grouper::testing
