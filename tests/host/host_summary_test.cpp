// What the run summary counts of each answer, and the summary of a run over the renal
// examples: the counts that those examples were written to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Answer.h"
#include "JsonLinesOutput.h"
#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

host::RecordFacts Facts(const std::string& answer) {
  const host::JsonLinesOutput output(true);
  std::string out;
  const host::RecordFacts facts = output.Format(host::GroupingCall{}, answer, out);
  EXPECT_EQ(out, answer + "\n");
  return facts;
}

TEST(RunSummary, CountsTheSpellHrgElseTheEpisodesAndEveryError) {
  struct Case {
    const char* name;
    std::string answer;
    uint64_t grouped;
    uint64_t withErrors;
    std::vector<std::string> hrgs;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"episode HRGs and errors of both parts",
       R"({"Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"","Index":""}],)"
       R"("Episodes":[{"Id":"1","Success":false,"HRG":"UZ01Z",)"
       R"("Errors":[{"Field":"RenalMod","Message":"UZ14 - Renal (NRD) Error"}]},)"
       R"({"Id":"2","Success":true,"HRG":"LD01A"}]})",
       0,
       1,
       {"LD01A", "UZ01Z"},
       {"Age is blank", "RenalMod: UZ14 - Renal (NRD) Error"}},
      {"a spell HRG stands for the episodes'",
       R"({"Success":true,"HRG":"AA22A","Episodes":[{"HRG":"BB33B"},{"HRG":"CC44C"}]})",
       1,
       0,
       {"AA22A"},
       {}},
      {"empty HRGs and a spell without episodes",
       R"({"Success":true,"HRG":"","Episodes":[]})",
       1,
       0,
       {},
       {}},
      {"no request", "{}", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const host::RecordFacts facts = Facts(c.answer);
    EXPECT_EQ(facts.records, 1u);
    EXPECT_EQ(facts.grouped, c.grouped);
    EXPECT_EQ(facts.withErrors, c.withErrors);
    EXPECT_EQ(facts.unreadable, 0u);
    EXPECT_EQ(Sorted(facts.hrgs), c.hrgs);
    EXPECT_EQ(Sorted(facts.errors), c.errors);
  }
}

// An odd plug-in could answer with deep nesting; reading it must not exhaust the stack.
TEST(RunSummary, DeeplyNestedAnswersAreReadWithoutExhaustingTheStack) {
  const std::string deep = R"({"Success":true,"HRG":"AA22A","Other":)" + std::string(300000, '[') +
                           std::string(300000, ']') + "}";
  const host::Answer answer(deep, {"HRG"});
  EXPECT_TRUE(answer.valid());
  EXPECT_TRUE(answer.spell().success);
  EXPECT_EQ(answer.spell().Item("HRG"), "AA22A");
}

// The renal examples hold ten records that group (NRD01 to NRD10) and four that show
// errors (NRD11 to NRD14; NRD13 has two), as the table of nrd.jsonl in data/sample/README.md
// says.
TEST(RunSummary, SummaryOfTheRenalExamples) {
  const HostRun run = RunHost({"group", ExamplesFolder() + "/nrd.jsonl", "-o", "/dev/null"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(": 10 grouped, 4 with errors, 0 unreadable\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("most frequent HRGs: UZ01Z (4), "), std::string::npos) << run.err;
  for (const char* error : {"Age is blank (1)", "HIV is invalid (1)", "RenalAccess is invalid (1)",
                            "RenalMod is invalid (1)", "RenalMod: UZ14 - Renal (NRD) Error (1)"}) {
    EXPECT_NE(run.err.find(error), std::string::npos) << error << "\n" << run.err;
  }
}

}  // namespace
}  // namespace grouper::testing
