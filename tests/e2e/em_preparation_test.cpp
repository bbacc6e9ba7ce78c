// The emergency medicine mode across preparations: each table, field, list and validation
// list it looks up, taken out of its data in turn, is named in the preparation error, and
// the mode then answers as not initialised instead of grouping unchecked records.
#include <gtest/gtest.h>

#include <string>

#include "em_fixture.h"
#include "support/FixtureData.h"
#include "support/MissingLookups.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

// Prepares the mode with data that lacks one lookup, or all of them, and checks both the problem
// reported and the answer to a request sent afterwards. The same episode serves throughout: I 01+T
// 01 groups to VB05Z when the data is complete. Its Id must stay "E1", because kEmNotInitialised
// has that Id written into its text.
const std::string kEpisode = R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01"]})";
const std::string kGrouped = EmAnswer(true, R"({"Id":"E1","Success":true,"HRG":"VB05Z"})");

TEST(EmPreparation, EachMissingLookupIsNamed) {
  // Each row names a file, its replacement text and the problem expected. Dropping only the
  // Combination rows leaves the AEPatGroup rows, so the table EM still exists and the field is
  // what is missing; the first row has to rename the table to ED to lose it altogether.
  const MissingLookup cases[] = {
      {"TriggerAndRulesToHrg.csv", "Header\nED,Combination,I 01+T 01,Always,VB05Z,,Always,\n",
       "EM: no trigger table EM"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(kEmTriggers, "EM,Combination,"),
       "EM: the trigger table EM has no field Combination"},
      {"TriggerAndRulesToHrg.csv", WithoutLines(kEmTriggers, "EM,AEPatGroup,"),
       "EM: the trigger table EM has no field AEPatGroup"},
      {"Lists.csv", WithoutLines(kEmLists, "Approach,"), "EM: no list Approach"},
      {"Lists.csv", WithoutLines(kEmLists, "Site,"), "EM: no list Site"},
      {"ValidationLists.csv", WithoutLines(kEmValidationLists, "Invest,"),
       "EM: no validation list Invest for the field Invest"},
      {"ValidationLists.csv", WithoutLines(kEmValidationLists, "Treat,"),
       "EM: no validation list Treat for the field Treat"},
      {"ValidationLists.csv", WithoutLines(kEmValidationLists, "Age,"),
       "EM: no validation list Age for the field Age"},
      {"ValidationLists.csv", WithoutLines(kEmValidationLists, "AEPatGroup,"),
       "EM: no validation list AEPatGroup for the field AEPatGroup"},
  };
  // The lambda lays the one changed file over the complete set, so nothing else is missing that
  // could add a problem of its own.
  ExpectEachMissingLookupNamedAfterAGoodOne(
      "EM", cases, [](const FixtureFiles& file) { return EmFiles(file); }, EmFiles(),
      {EmRequest(kEpisode), kEmNotInitialised}, {EmRequest(kEpisode), kGrouped});
}

// Seven problems are expected here against nine cases above: without the table EM its two fields
// are not reported separately. The exact string also fixes the order of the problems.
TEST(EmPreparation, EmptyDataNamesEveryLookupOnce) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData empty(CompleteFiles({}));
  EXPECT_FALSE(plugin.prepare(empty.folder().c_str()));
  EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), "EM"),
            "EM: no trigger table EM; EM: no list Approach; EM: no list Site; "
            "EM: no validation list Invest for the field Invest; "
            "EM: no validation list Treat for the field Treat; "
            "EM: no validation list Age for the field Age; "
            "EM: no validation list AEPatGroup for the field AEPatGroup");
  // Process must still answer after the failed preparation, with the fixed error text.
  EXPECT_EQ(plugin.Process(EmRequest(kEpisode)), kEmNotInitialised);
}

}  // namespace
}  // namespace grouper::testing
