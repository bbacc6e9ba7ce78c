// The importers when rows of one list, table or entry come back after rows of another:
// what the earlier rows stored is found again and added to, never replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Loads small files whose rows for one key are split by rows for another, and compares the stored
// tables with what the file holds in total. Lists, validation lists, trigger entries and
// combinations are each covered. An importer that started a key afresh whenever the key changed
// would lose the earlier rows and fail here.
TEST(InterleavedRowsTest, ListsAndValidationListsKeepTheirEarlierCodes) {
  LoadedFixture loaded({{"Lists.csv", "L,A,1\nM,B,2\nL,C,3\nM,B,4\n"},
                        {"ValidationLists.csv", "SEX,1\nADMIMETH,11\nSEX,2\nADMIMETH,12\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  // The second M,B row replaces the value 2 with 4, because a code has one value per list, while L
  // gains C beside its earlier A.
  EXPECT_EQ(loaded.data().lists().at("L"), (CodeList{{"A", 1}, {"C", 3}}));
  EXPECT_EQ(loaded.data().lists().at("M"), (CodeList{{"B", 4}}));
  EXPECT_EQ(loaded.data().validationLists().at("SEX"), (ValidationList{"1", "2"}));
  EXPECT_EQ(loaded.data().validationLists().at("ADMIMETH"), (ValidationList{"11", "12"}));
}

// An entry's last group takes a later row of the same trigger rule, also when rows of
// another table or grouping came between.
TEST(InterleavedRowsTest, TriggerEntriesGrowAcrossRowsOfOtherTables) {
  LoadedFixture loaded({{"RuleDefs.csv", "T,True,,,,,\nU,True,,,,,\nA,True,,,,,\nB,True,,,,,\n"},
                        {"TriggerAndRulesToHrg.csv",
                         "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
                         "Core1,ICD,D1,A,H1,,T,\n"
                         "Core1,OPCS,D1,A,H2,,T,\n"
                         "Core4,ICD,D1,A,H3,,T,\n"
                         "Core1,ICD,D1,B,H4,,T,\n"
                         "Core1,OPCS,D1,B,H5,,U,\n"
                         "Core1,ICD,D1,A,H6,,U,\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  const ReferenceData& data = loaded.data();
  // Reduces the entry D1 of one table to the results of each group. An absent table or entry gives
  // no groups, so the comparison fails instead of the lookup.
  auto results = [&data](const char* grouping, const char* field) {
    std::vector<std::vector<std::string>> groups;
    const TriggerTable* table = data.FindTriggerTable(grouping, field);
    if (table == nullptr || table->count("D1") == 0) return groups;
    for (const TriggerGroup& group : table->at("D1")) {
      std::vector<std::string> candidates;
      for (const TriggerCandidate& candidate : group.candidates)
        candidates.push_back(candidate.result);
      groups.push_back(candidates);
    }
    return groups;
  };
  using Groups = std::vector<std::vector<std::string>>;
  // H1 opens a group for T, and H4 joins it although rows of OPCS and Core4 came between. H6 has
  // trigger rule U and opens a second group.
  EXPECT_EQ(results("Core1", "ICD"), (Groups{{"H1", "H4"}, {"H6"}}));
  EXPECT_EQ(results("Core1", "OPCS"), (Groups{{"H2"}, {"H5"}}));
  EXPECT_EQ(results("Core4", "ICD"), (Groups{{"H3"}}));
  // The group refers to the entry in the rule table itself, so it is compared with what FindRule
  // returns.
  EXPECT_EQ(data.FindTriggerTable("Core1", "ICD")->at("D1")[1].triggerRule, data.FindRule("U"));
}

TEST(InterleavedRowsTest, CombinationCandidatesKeepFileOrderPerKey) {
  LoadedFixture loaded({{"RuleDefs.csv", "A,True,,,,,\n"},
                        {"Combination.csv", "Key,Rule,Result\nP1,A,X1\nP2,A,X2\nP1,A,X3\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  const auto& p1 = loaded.data().combinations().at("P1");
  // The indexing below needs both candidates, so a wrong count ends the test here.
  ASSERT_EQ(p1.size(), 2u);
  EXPECT_EQ(p1[0].result, "X1");
  EXPECT_EQ(p1[1].result, "X3");
  EXPECT_EQ(loaded.data().combinations().at("P2").size(), 1u);
}

}  // namespace
}  // namespace grouper
