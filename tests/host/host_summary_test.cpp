// What the run summary counts of each answer, and the summary of a run over the renal
// examples: the counts that those examples were written to show.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answer/Answer.h"
#include "host/HostRunner.h"
#include "jsonl/JsonLinesOutput.h"

namespace grouper::testing {
namespace {

// Each text with the number of times it occurs.
std::map<std::string, uint64_t> Counted(const std::vector<std::string>& texts) {
  // An empty list gives an empty map, which is what a summary with nothing counted has to equal.
  std::map<std::string, uint64_t> counts;
  // A text met for the first time starts at zero, so "Age is blank" given twice ends as one entry
  // with the count 2.
  for (const std::string& text : texts) ++counts[text];
  return counts;
}

// Counting is a side effect of formatting: the answer goes through the JSON Lines output, which
// fills the summary passed to it. The call is a default one without a mode, so the tests compare
// HrgCounts, which has no mode in it, rather than HrgTable.
host::RunSummary Facts(const std::string& answer) {
  const host::JsonLinesOutput output(true);
  std::string out;
  host::RunSummary summary;
  const std::unique_ptr<host::FormatScratch> scratch = output.NewScratch();
  output.Format(host::GroupingCall{}, answer, *scratch, out, summary);
  // Counting must leave the answer as it came, with a line end added, even when it is cut short or
  // is no object.
  EXPECT_EQ(out, answer + "\n");
  return summary;
}

// The cases fix how an outcome is reached. A spell whose last Success is true counts as grouped,
// or as grouped with errors when an error was found. With Success false, it still counts as
// grouped if its episodes grouped and no error stands on the spell; if one of two episodes failed,
// it does not.
TEST(RunSummary, CountsTheSpellHrgElseTheEpisodesAndEveryError) {
  // The lists name a text as often as it must be counted. Their order has no meaning, because
  // Counted turns them into a map before they are compared.
  struct Case {
    const char* name;
    std::string answer;
    host::Outcome outcome;
    std::vector<std::string> hrgs;
    std::vector<std::string> errors;
  };
  // An error is counted under its field and message as one text, joined by a space as in "PLUGIN
  // m" or by a colon as in "RenalMod: UZ14 - Renal (NRD) Error". A missing message leaves the
  // field alone, as in "Age", and an error with neither is counted under the empty text. Entries
  // of Errors that are not objects are passed over.
  const Case cases[] = {
      {"episode HRGs and errors of both parts",
       R"({"Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"","Index":""}],)"
       R"("Episodes":[{"Id":"1","Success":false,"HRG":"UZ01Z",)"
       R"("Errors":[{"Field":"RenalMod","Message":"UZ14 - Renal (NRD) Error"}]},)"
       R"({"Id":"2","Success":true,"HRG":"LD01A"}]})",
       host::Outcome::kNotGrouped,
       {"LD01A", "UZ01Z"},
       {"Age is blank", "RenalMod: UZ14 - Renal (NRD) Error"}},
      {"a spell HRG stands for the episodes'",
       R"({"Success":true,"HRG":"AA22A","Episodes":[{"HRG":"BB33B"},{"HRG":"CC44C"}]})",
       host::Outcome::kGrouped,
       {"AA22A"},
       {}},
      {"empty HRGs and a spell without episodes",
       R"({"Success":true,"HRG":"","Episodes":[]})",
       host::Outcome::kGrouped,
       {},
       {}},
      {"no request", "{}", host::Outcome::kNotGrouped, {}, {}},
      {"a spell of one grouped episode that answers its own Success false",
       R"({"Success":false,"Id":"APC01","HRG":"EB10C","Episodes":[{"Id":"01","Success":true}]})",
       host::Outcome::kGrouped,
       {"EB10C"},
       {}},
      {"episodes that all grouped but an error on the spell",
       R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"m"}],)"
       R"("Episodes":[{"Success":true},{"Success":true}]})",
       host::Outcome::kNotGrouped,
       {},
       {"PLUGIN m"}},
      {"one of two episodes did not group",
       R"({"Success":false,"Episodes":[{"Success":true},{"Success":false}]})",
       host::Outcome::kNotGrouped,
       {},
       {}},
      {"a spell HRG after the episodes still stands for theirs",
       R"({"Episodes":[{"HRG":"BB33B"}],"Success":true,"HRG":"AA22A"})",
       host::Outcome::kGrouped,
       {"AA22A"},
       {}},
      {"the first HRG of a part counts, a list joined",
       R"({"Success":true,"Episodes":[{"HRG":["A1","B2"],"HRG":"C3"},{"HRG":"D4","HRG":"E5"}]})",
       host::Outcome::kGrouped,
       {"A1;B2", "D4"},
       {}},
      {"the last Success counts",
       R"({"Success":true,"Success":false,"Episodes":[{"Success":false}]})",
       host::Outcome::kNotGrouped,
       {},
       {}},
      {"escaped texts are read as they mean",
       R"({"Success":false,"Errors":[{"Field":"A\"ge","Message":"is \u0062lank"},)"
       R"({"Field":"Age","Message":"is blank","Value":{"Message":"nested"}}],"Episodes":[]})",
       host::Outcome::kNotGrouped,
       {},
       {"A\"ge is blank", "Age is blank"}},
      {"an error of no field or message still counts",
       R"({"Success":true,"Episodes":[{"Errors":[{}, "not an error", ["nor this"]]}]})",
       host::Outcome::kGroupedWithErrors,
       {},
       {""}},
      {"a repeated error counts each time",
       R"({"Episodes":[{"Errors":[{"Field":"Age","Message":"is blank"}]},)"
       R"({"Errors":[{"Field":"Age","Message":"is blank"}],"HRG":"UZ01Z"}]})",
       host::Outcome::kNotGrouped,
       {"UZ01Z"},
       {"Age is blank", "Age is blank"}},
      {"a text cut short counts what came before",
       R"({"Success":true,"HRG":"AA22A","Errors":[{"Field":"Age","Message":"is bl)",
       host::Outcome::kGroupedWithErrors,
       {"AA22A"},
       {"Age"}},
      {"nested members of the same names do not count",
       R"({"Other":{"Success":true,"HRG":"X","Errors":[{"Field":"F"}],"Episodes":[{"HRG":"Y"}]}})",
       host::Outcome::kNotGrouped,
       {},
       {}},
      {"a root that is no object", R"(["HRG","AA22A"])", host::Outcome::kNotGrouped, {}, {}},
  };
  for (const Case& c : cases) {
    // The name is added to the message of a failed check below, which would otherwise not tell
    // which case it came from.
    SCOPED_TRACE(c.name);
    const host::RunSummary facts = Facts(c.answer);
    // The expected counts are built with the same type, so one outcome sets one counter and the
    // others stay at zero.
    host::OutcomeCounts spells;
    spells.Add(c.outcome);
    // The total takes in unreadable spells too. With a total of 1 and the three counters below as
    // expected, a spell wrongly counted as unreadable would show.
    EXPECT_EQ(facts.spells().total(), 1u);
    EXPECT_EQ(facts.spells().grouped, spells.grouped);
    EXPECT_EQ(facts.spells().groupedWithErrors, spells.groupedWithErrors);
    EXPECT_EQ(facts.spells().notGrouped, spells.notGrouped);
    // An answer is one record written, even when it is "{}" or an array with nothing to count.
    EXPECT_EQ(facts.outputRecords(), 1u);
    EXPECT_EQ(facts.HrgCounts(), Counted(c.hrgs));
    EXPECT_EQ(facts.ErrorCounts(), Counted(c.errors));
  }
}

TEST(RunSummary, BatchSummariesAddUpAndStartAgainFromNothing) {
  host::RunSummary batch;
  host::OutcomeCounts twoEpisodes;
  // The second argument books two episodes at once, which is why the run later shows 2 grouped
  // episodes from a single grouped spell.
  twoEpisodes.Add(host::Outcome::kGrouped, 2);
  batch.CountSpell("NRD", host::Outcome::kGrouped, twoEpisodes);
  // An unreadable spell brings no episodes, so it raises the spell total of its mode and leaves
  // the episode counts alone.
  batch.CountSpell("NRD", host::Outcome::kUnreadable, {});
  batch.CountHrg("NRD", "AA22A");
  batch.CountError("Age", "is blank");
  batch.CountError("Age", "is blank");
  host::RunSummary run;
  run.Merge(batch);
  // Merge has to come before Clear, and the run must hold its own totals by then: the checks
  // further down expect the counts of this first batch to be still there.
  batch.Clear();
  EXPECT_EQ(batch.spells().total(), 0u);
  EXPECT_TRUE(batch.ModeTable().empty());
  EXPECT_TRUE(batch.HrgCounts().empty());
  EXPECT_TRUE(batch.ErrorCounts().empty());
  // The same HRG is counted again after Clear, so a batch that kept old counts, or a lost name,
  // would show in the run: 1 + 1 = 2 for AA22A.
  batch.CountHrg("NRD", "AA22A");
  batch.CountHrg("EM", "BB33B");
  run.Merge(batch);
  EXPECT_EQ(run.spells().total(), 2u);
  EXPECT_EQ(run.spells().unreadable, 1u);
  EXPECT_EQ(run.episodes().grouped, 2u);
  // The mode table has one row, for NRD. Counting an HRG under EM adds no row to it, since no
  // spell of that mode was counted.
  ASSERT_EQ(run.ModeTable().size(), 1u);
  EXPECT_EQ(run.ModeTable()[0].spells.total(), 2u);
  // A row here is a mode with a code, and EM stands after NRD, so the rows are not sorted by the
  // name of the mode. HrgCounts below leaves the mode out.
  EXPECT_EQ(run.HrgTable(),
            (std::vector<host::CodeCount>{{"NRD", "AA22A", 2}, {"EM", "BB33B", 1}}));
  EXPECT_EQ(run.HrgCounts(), (std::map<std::string, uint64_t>{{"AA22A", 2}, {"BB33B", 1}}));
  EXPECT_EQ(run.ErrorCounts(), (std::map<std::string, uint64_t>{{"Age is blank", 2}}));
  // A copy counts into its own totals, not into those of the summary it came from.
  host::RunSummary copy = run;
  copy.CountError("Age", "is blank");
  EXPECT_EQ(run.ErrorCounts(), (std::map<std::string, uint64_t>{{"Age is blank", 2}}));
  EXPECT_EQ(copy.ErrorCounts(), (std::map<std::string, uint64_t>{{"Age is blank", 3}}));
  // A name counted once and then cleared is not reported.
  host::RunSummary cleared;
  cleared.CountError("Age", "is blank");
  cleared.Clear();
  EXPECT_EQ(cleared.Report(0, "lines").find("most frequent"), std::string::npos);
}

// An odd plug-in could answer with deep nesting; reading it must not exhaust the stack.
TEST(RunSummary, DeeplyNestedAnswersAreReadWithoutExhaustingTheStack) {
  // The nesting is valid JSON, 300000 arrays opened and closed again, in a member the reader does
  // not need. It stands last, so the reader has to get through all of it before it can call the
  // answer valid.
  const std::string deep = R"({"Success":true,"HRG":"AA22A","Other":)" + std::string(300000, '[') +
                           std::string(300000, ']') + "}";
  const std::vector<std::string> wanted = {"HRG"};
  host::Answer answer;
  answer.Read(deep, wanted);
  EXPECT_TRUE(answer.valid());
  EXPECT_TRUE(answer.spell().success);
  EXPECT_EQ(answer.spell().Item("HRG"), "AA22A");
  // The same text also goes through the output, so the counting done there is held to the same
  // depth.
  const host::RunSummary facts = Facts(deep + "");
  EXPECT_EQ(facts.spells().grouped, 1u);
  EXPECT_EQ(facts.HrgCounts(), (std::map<std::string, uint64_t>{{"AA22A", 1}}));
}

// The renal examples hold ten records that group (NRD01 to NRD10) and four that show
// errors (NRD11 to NRD14; NRD13 has two), as the table of nrd.jsonl in data/sample/README.md
// says.
TEST(RunSummary, SummaryOfTheRenalExamples) {
  const HostRun run = RunHost({"group", ExamplesFolder() + "/nrd.jsonl", "-o", "/dev/null"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The text begins and ends with a line break, so the whole line has to match: 10 grouped and 4
  // not grouped make the 14 records.
  EXPECT_NE(
      run.err.find("\n  spells: 10 grouped, 0 grouped with errors, 4 not grouped, 0 unreadable\n"),
      std::string::npos)
      << run.err;
  // The four records that do not group are counted under UZ01Z. The comma after it shows that the
  // list goes on.
  EXPECT_NE(run.err.find("most frequent HRGs: UZ01Z (4), "), std::string::npos) << run.err;
  // Five errors come from four records, because one of them has two. Their order in the report is
  // left open.
  for (const char* error : {"Age is blank (1)", "HIV is invalid (1)", "RenalAccess is invalid (1)",
                            "RenalMod is invalid (1)", "RenalMod: UZ14 - Renal (NRD) Error (1)"}) {
    EXPECT_NE(run.err.find(error), std::string::npos) << error << "\n" << run.err;
  }
}

// The same records give the same summary whatever the formats: the counts come from one
// reading of each answer, and say their units.
TEST(RunSummary, EveryFormatOfTheAdmittedCareExamplesGivesTheSameCounts) {
  const std::string examples = ExamplesFolder();
  // Two runs read JSON Lines and two read CSV, and one of each two names the other format for its
  // output. The first needs no --mode, as a JSON request can name its own in "Group".
  const std::vector<std::vector<std::string>> runs = {
      {"group", examples + "/apc.jsonl", "-o", "/dev/null"},
      {"group", "--mode", "APC", examples + "/apc.jsonl", "--output-format", "csv", "-o",
       "/dev/null"},
      {"group", "--mode", "APC", examples + "/apc.csv", "-o", "/dev/null"},
      {"group", "--mode", "APC", examples + "/apc.csv", "--output-format", "jsonl", "-o",
       "/dev/null"},
  };
  // Empty stands for no run seen yet.
  std::string first;
  for (const std::vector<std::string>& arguments : runs) {
    const HostRun run = RunHost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // The line before "spells:" is left out of the comparison between runs and is searched
    // separately below. If the text is missing, find gives npos and substr throws, which fails the
    // test.
    const std::string counts = run.err.substr(run.err.find("\n  spells: "));
    EXPECT_NE(run.err.find("grouper: 41 spells, 47 episodes, "), std::string::npos) << run.err;
    // The counts add up to the totals of the first line: 30 + 11 = 41 spells and 37 + 10 = 47
    // episodes.
    EXPECT_NE(
        counts.find("spells: 30 grouped, 0 grouped with errors, 11 not grouped, 0 unreadable\n"
                    "  episodes: 37 grouped, 0 grouped with errors, 10 not grouped, "
                    "0 unreadable\n"),
        std::string::npos)
        << run.err;
    // The first run sets the text the later ones must equal, so its own comparison holds
    // trivially.
    if (first.empty()) first = counts;
    EXPECT_EQ(counts, first);
  }
}

}  // namespace
}  // namespace grouper::testing
