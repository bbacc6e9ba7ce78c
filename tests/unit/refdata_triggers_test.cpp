// The trigger tables and the combination table: where each row is filed, how rows form
// groups, and the candidates they carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::LoadedFixture;

// Writes small CSV tables as text, loads them through a fixture and compares the loaded reference
// data with literal expectations. The trigger cases turn an entry into strings with Describe, so a
// single vector comparison covers group order, candidate order and the identity of each rule. The
// arena test instead walks the groups and combinations and hands each rule reference to
// ExpectCopyOfItsRule. Each test asserts that loading succeeded before it reads a table.
constexpr const char* kRules =
    "R1,True,,,,,\nR2,True,,,,,\nA,True,,,,,\nB,True,,,,,\nC,True,,,,,\n";
// Ends in a newline so that rows can be appended directly. It has eight columns, which is why the
// rows below keep a trailing comma when the error is empty.
constexpr const char* kTriggerHeader = "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n";

// An entry written as text: one "trigger rule: candidate result/second text/rule, ..."
// per group, so that a table of cases can state whole entries.
std::vector<std::string> Describe(const ReferenceData& data, const TriggerEntry& entry) {
  // Finds a rule by its address, not its contents: the rules in kRules all hold the same True
  // condition, so only the address tells R1 from A. A pointer to anything but a stored rule comes
  // out as "?".
  auto nameOf = [&data](const Rule* rule) {
    // Binding by reference matters here, since the address of a copied element would match no
    // pointer.
    for (const auto& [name, stored] : data.rules()) {
      if (&stored == rule) return name;
    }
    // The explicit std::string gives both returns of the lambda the same deduced type.
    return std::string("?");
  };
  std::vector<std::string> groups;
  for (const TriggerGroup& group : entry) {
    // An empty second text leaves its two slashes side by side: trigger rule R1 with result AA01A
    // and rule A gives "R1: AA01A//A".
    std::string text = nameOf(group.triggerRule) + ":";
    for (const TriggerCandidate& candidate : group.candidates) {
      text += " " + candidate.result + "/" + candidate.secondText + "/" + nameOf(candidate.rule);
    }
    groups.push_back(text);
  }
  return groups;
}

struct TriggerCase {
  const char* name;
  std::string rows;  // after the header
  const char* grouping;
  const char* field;
  const char* value;
  std::vector<std::string> expected;  // the entry's groups; empty: no entry
};

// A row joins the entry's last group when its trigger rule is the same, and otherwise opens a new
// group. An earlier group is not reopened, so R1, R1, R2, R1 give groups of two, one and one
// candidates. Rows filed under another value do not count as a break.
TEST(TriggerTableTest, FilesEachRowUnderItsGroupingFieldAndValue) {
  // In the case of seven fields, the second row lacks its last comma. Neither that row nor the
  // complete one after it is loaded, yet the load succeeds with H1 alone.
  const TriggerCase cases[] = {
      {"one row", "Core1,ICD,A01,A,AA01A,x,R1,\n", "Core1", "ICD", "A01", {"R1: AA01A//A"}},
      {"the error code is the second text",
       "Core1,ICD,A01,A,UZ01Z,x,R1,UZ01\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: UZ01Z/UZ01/A"}},
      {"one trigger rule in a row makes one group",
       "Core1,ICD,A01,A,AA01A,,R1,\nCore1,ICD,A01,B,AA01B,,R1,\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: AA01A//A AA01B//B"}},
      {"trigger rules R1, R2, R1 make three groups",
       "Core1,ICD,A01,A,H1,,R1,\nCore1,ICD,A01,B,H2,,R1,\nCore1,ICD,A01,C,H3,,R2,\n"
       "Core1,ICD,A01,A,H4,,R1,\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: H1//A H2//B", "R2: H3//C", "R1: H4//A"}},
      {"rows of other entries between do not split a group",
       "Core1,ICD,A01,A,H1,,R1,\nCore1,ICD,B02,A,H9,,R2,\nCore1,ICD,A01,B,H2,,R1,\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: H1//A H2//B"}},
      {"a Core combination row is filed with the procedures",
       "Core1,Combination,P01,A,H1,,R1,\n",
       "Core1",
       "OPCS",
       "P01",
       {"R1: H1//A"}},
      {"so is a URad combination row",
       "URad2,Combination,P01,A,H1,,R1,\n",
       "URad2",
       "OPCS",
       "P01",
       {"R1: H1//A"}},
      {"an EM combination row stays",
       "EM,Combination,P01,A,H1,,R1,\n",
       "EM",
       "Combination",
       "P01",
       {"R1: H1//A"}},
      {"a field in lower case stays",
       "Core1,combination,P01,A,H1,,R1,\n",
       "Core1",
       "combination",
       "P01",
       {"R1: H1//A"}},
      {"a row without an HRG is passed over, even with unknown rules",
       "Core1,ICD,A01,Nowhere,,,Nowhere,\nCore1,ICD,A01,A,H1,,R1,\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: H1//A"}},
      {"a ninth field is ignored",
       "Core1,ICD,A01,A,H1,,R1,UZ02,extra\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: H1/UZ02/A"}},
      {"a row of seven fields ends the file",
       "Core1,ICD,A01,A,H1,,R1,\nCore1,ICD,A01,B,H2,,R1\nCore1,ICD,A01,C,H3,,R1,\n",
       "Core1",
       "ICD",
       "A01",
       {"R1: H1//A"}},
  };
  for (const TriggerCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Built afresh in each pass, so no row of one case reaches the next.
    LoadedFixture loaded(
        {{"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", kTriggerHeader + test.rows}});
    ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
    // Looks under the field where the row should end up, not the one it was written with: a
    // Combination row of Core1 is sought under OPCS, but one of EM under Combination.
    const TriggerTable* table = loaded.data().FindTriggerTable(test.grouping, test.field);
    ASSERT_NE(table, nullptr);
    auto entry = table->find(test.value);
    ASSERT_NE(entry, table->end());
    EXPECT_EQ(Describe(loaded.data(), entry->second), test.expected);
  }
}

TEST(TriggerTableTest, AHeaderAloneLeavesNoTables) {
  LoadedFixture loaded({{"RuleDefs.csv", kRules}, {"TriggerAndRulesToHrg.csv", kTriggerHeader}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  EXPECT_TRUE(loaded.data().triggers().empty());
  // The lookup gives null for a missing table instead of an empty one, so callers have to test the
  // pointer.
  EXPECT_EQ(loaded.data().FindTriggerTable("Core1", "ICD"), nullptr);
}

TEST(TriggerTableTest, CandidatesReferToTheStoredRules) {
  LoadedFixture loaded(
      {{"RuleDefs.csv", kRules},
       {"TriggerAndRulesToHrg.csv",
        std::string(kTriggerHeader) + "Core1,ICD,A01,A,H1,,R1,\nCore1,ICD,B01,A,H2,,R1,\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  const TriggerTable* table = loaded.data().FindTriggerTable("Core1", "ICD");
  ASSERT_NE(table, nullptr);
  const TriggerGroup& first = table->at("A01").front();
  const TriggerGroup& second = table->at("B01").front();
  EXPECT_EQ(first.triggerRule, loaded.data().FindRule("R1"));
  EXPECT_EQ(first.candidates.front().rule, loaded.data().FindRule("A"));
  EXPECT_EQ(second.candidates.front().rule, first.candidates.front().rule);  // shared, not copied
}

// P01 collects its two rows in file order although a row with an empty key stands between them.
// That row is passed over without its unknown rule failing the load. P04 follows the row that ends
// the file, so only P01 and P02 remain.
TEST(CombinationTableTest, CollectsTheCandidatesOfEachKeyCode) {
  LoadedFixture loaded({{"RuleDefs.csv", kRules},
                        {"Combination.csv",
                         "Key,Rule,Result\nP01,A,P99\n,Nowhere,X\nP01,B,P98\nP02,C,\n"
                         "P03,A,Q,extra\nP04,A,Q\n"}});
  ASSERT_TRUE(loaded.loaded()) << loaded.data().lastFailure();
  const CombinationTable& combinations = loaded.data().combinations();
  ASSERT_EQ(combinations.size(), 2u);  // the four-field row ends the file
  const auto& p01 = combinations.at("P01");
  ASSERT_EQ(p01.size(), 2u);
  EXPECT_EQ(p01[0].result, "P99");
  // The combination rows have just three columns and so no error code to fill the second text.
  EXPECT_EQ(p01[0].secondText, "");
  EXPECT_EQ(p01[0].rule, loaded.data().FindRule("A"));
  EXPECT_EQ(p01[1].result, "P98");
  EXPECT_EQ(p01[1].rule, loaded.data().FindRule("B"));
  // An empty result does not drop a combination row, unlike a trigger row without an HRG.
  EXPECT_EQ(combinations.at("P02").front().result, "");
}

// What a rule reference's copy in the rule arena must hold: the rule's own conditions, in
// order, wherever the rule is named.
void ExpectCopyOfItsRule(const Rule* rule, RuleConditions copy) {
  ASSERT_NE(rule, nullptr);
  // Equal sizes keep the indexing of the rule below in bounds. A failed assertion leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(copy.size(), rule->size());
  EXPECT_NE(static_cast<const void*>(copy.data()), static_cast<const void*>(rule->data()));
  for (std::size_t at = 0; at < copy.size(); ++at) {
    SCOPED_TRACE(at);
    EXPECT_EQ(copy[at].type, (*rule)[at].type);
    // The copy points at the item inside the stored rule, so it is usable only as long as that
    // rule stays in place.
    EXPECT_EQ(copy[at].item, &(*rule)[at].item);
    EXPECT_EQ(copy[at].id, (*rule)[at].item.id);
    EXPECT_EQ(copy[at].kind, (*rule)[at].item.kind);
    EXPECT_EQ(copy[at].receivedId, (*rule)[at].item.receivedId);
    // Derived from the start of the name: Procedure and ProcedureOld set it, Diagnosis does not.
    EXPECT_EQ(copy[at].procedureItem, (*rule)[at].item.name.starts_with("Procedure"));
    EXPECT_EQ(copy[at].list, (*rule)[at].list);
    EXPECT_EQ(copy[at].from, (*rule)[at].from);
    EXPECT_EQ(copy[at].to, (*rule)[at].to);
    EXPECT_EQ(copy[at].threshold, (*rule)[at].threshold);
  }
}

TEST(RuleArenaTest, EveryGroupAndCandidateReadsACopyOfItsOwnRule) {
  // Rules of one, two and three conditions, shared between entries and the combinations.
  const std::string rules =
      "R1,DataItemInList,Diagnosis,1,1,,L1\n"
      "A,DataItemInList,Procedure,1,99,,L1\nA,SumListValues,Diagnosis,2,99,3,L2\n"
      "B,DataItemInList,Age,,,,L2\n"
      "C,True,,,,,\nC,DataItemInList,Sex,,,,L1\nC,NextDataItemInList,Procedure,,,,L2\n";
  // The std::string is needed because two character pointers cannot be added.
  const std::string triggers = std::string(kTriggerHeader) +
                               "Core1,ICD,A01,A,H1,,R1,\nCore1,ICD,A01,B,H2,,R1,\n"
                               "Core1,ICD,B01,C,H3,,A,\nCore1,ICD,B01,A,H4,,B,\n"
                               "Core1,OPCS,P01,B,H5,,C,\n";
  const testing::FixtureFiles files{{"Lists.csv", "L1,X,1\nL2,Y,2\n"},
                                    {"RuleDefs.csv", rules},
                                    {"TriggerAndRulesToHrg.csv", triggers},
                                    {"Combination.csv", "Key,Rule,Result\nP01,C,P99\nP01,A,P98\n"}};
  // A second load gives each reference a copy in the new arena.
  testing::FixtureData fixture(testing::CompleteFiles(files));
  // Lives outside the loop so that the second Load runs on an object that is already filled.
  ReferenceData data;
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_TRUE(data.Load(fixture.folder())) << data.lastFailure();
    // Starts at zero for each load, so entries piled up from the first load would make the sum too
    // large.
    std::size_t references = 0;
    for (const auto& [grouping, fields] : data.triggers()) {
      for (const auto& [field, table] : fields) {
        for (const auto& [value, entry] : table) {
          for (const TriggerGroup& group : entry) {
            ExpectCopyOfItsRule(group.triggerRule, group.gathered.trigger);
            ++references;
            ASSERT_EQ(group.gathered.candidates.size(), group.candidates.size());
            for (std::size_t at = 0; at < group.candidates.size(); ++at) {
              const TriggerCandidate& candidate = group.candidates[at];
              ExpectCopyOfItsRule(candidate.rule, candidate.conditions);
              // Equal addresses show that the group's gathered list and the candidate view the
              // same stored conditions, not two equal copies.
              EXPECT_EQ(group.gathered.candidates[at].data(), candidate.conditions.data());
              EXPECT_EQ(group.gathered.candidates[at].size(), candidate.conditions.size());
              ++references;
            }
          }
        }
      }
    }
    for (const auto& [code, candidates] : data.combinations()) {
      for (const TriggerCandidate& candidate : candidates) {
        ExpectCopyOfItsRule(candidate.rule, candidate.conditions);
        ++references;
      }
    }
    // A01 has one group with two candidates, B01 two groups with one each, and Core1's P01 one
    // group with one. With the two combinations of P01 that makes 11.
    EXPECT_EQ(references, 4u + 5u + 2u);  // groups, candidates, combinations
    // A rule named twice has one copy.
    const TriggerTable* icd = data.FindTriggerTable("Core1", "ICD");
    ASSERT_NE(icd, nullptr);
    // Both sides name rule A: once as the first candidate under trigger rule R1, once as the
    // candidate under trigger rule B.
    EXPECT_EQ(icd->at("A01").front().candidates.front().conditions.data(),
              icd->at("B01").back().candidates.front().conditions.data());
  }
}

}  // namespace
}  // namespace grouper
