// The spell builder: which episode dominates a spell, and the spell items it writes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "modes/apc/SpellBuilder.h"
#include "records/GroupingRequest.h"
#include "records/ItemNames.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

// P2, P5 and P8 have procedure ranks 2, 5 and 8; D1, D3 and E3 diagnosis ranks 1, 3, 3;
// Z531 and Z532 are PNCO codes.
constexpr const char* kLists =
    "ProcHier,P2,2\nProcHier,P5,5\nProcHier,P8,8\n"
    "DiagHier,D1,1\nDiagHier,D3,3\nDiagHier,E3,3\n"
    "PNCO,Z531,1\nPNCO,Z532,1\n";

// An episode as a test writes it in braces: diagnoses, procedures, then further items by name.
// Leaving out the third part gives an episode without further items.
struct EpisodeFixture {
  ItemList diagnoses;
  ItemList procedures;
  // A std::initializer_list is a view of its braced values, and copying the fixture does not copy
  // them. The values last until the end of the full expression, so a fixture with items belongs
  // inside the Build({...}) call itself.
  std::initializer_list<std::pair<const char*, const char*>> items = {};
};

class SpellBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
    // builder whose Initialise failed.
    ASSERT_TRUE(data_.loaded());
    PrepareStatus status;
    ASSERT_TRUE(builder_.Initialise(data_.data(), status)) << status.Text();
  }

  // Builds the spell of `episodes`, with the spell's procedure list assembled from theirs
  // as the mode does: "|" between episodes, each entry naming its episode.
  void Build(const std::vector<EpisodeFixture>& episodes) {
    for (const EpisodeFixture& wanted : episodes) {
      DataRecord& episode = request_.episodes.emplace_back();
      episode.List(items::kDiagnosis) = wanted.diagnoses;
      for (const auto& [name, value] : wanted.items) episode.SetItem(name, value);
    }
    ItemList& procedures = request_.spell.List(items::kProcedure);
    // This is a second loop because emplace_back may move the records: the pointers stored below
    // are taken once the episodes are complete. Entry i of procedureSources belongs to entry i of
    // the procedure list. For {"", "P5"} and {"P5"} the list is "", P5, |, P5 and the sources are
    // episodes 1, 1, 1, 2.
    for (std::size_t e = 0; e < episodes.size(); ++e) {
      for (const std::string& code : episodes[e].procedures) {
        procedures.push_back(code);
        request_.procedureSources.push_back(&request_.episodes[e]);
      }
      // The separator is credited to the episode before it, and none follows the last episode.
      // Episodes without procedures still get theirs: {}, {P2}, {} gives |, P2, |.
      if (e + 1 < episodes.size()) {
        procedures.push_back("|");
        request_.procedureSources.push_back(&request_.episodes[e]);
      }
    }
    builder_.Build(request_);
  }

  // The 1-based numbers of the episodes marked as dominant, as text ("2").
  std::string Dominant() const {
    // The numbers are run together, so two marked episodes would read "12" and none "". Comparing
    // with "2" therefore also shows that the other episodes are unmarked. Keep to fewer than ten
    // episodes, or the text becomes ambiguous.
    std::string marked;
    for (std::size_t e = 0; e < request_.episodes.size(); ++e) {
      const std::string* flag = request_.episodes[e].FindItem(items::kSpellReportFlag);
      if (flag != nullptr && *flag == "1") marked += std::to_string(e + 1);
    }
    return marked;
  }

  std::string Spell(std::string_view name) const {
    // A missing item must not look like a blank one: some tests expect "" for an item that the
    // builder creates without a value.
    const std::string* text = request_.spell.FindItem(name);
    return text == nullptr ? "<absent>" : *text;
  }
  ItemList SpellList(std::string_view name) const {
    const ItemList* list = request_.spell.FindList(name);
    return list == nullptr ? ItemList{"<absent>"} : *list;
  }

  testing::LoadedFixture data_{{"Lists.csv", kLists}};
  SpellBuilder builder_;
  GroupingRequest request_;
};

TEST_F(SpellBuilding, AProcedureAboveRankTwoDecides) {
  // P8 has rank 8 and beats P5 with rank 5, so episode 2 dominates and the spell takes its age,
  // 51, instead of 50.
  Build({{{"A01"}, {"P5"}, {{"Age", "50"}}}, {{"D3"}, {"P8", "P8"}, {{"Age", "51"}}}});
  EXPECT_EQ(Dominant(), "2");
  EXPECT_EQ(Spell(items::kAge), "51");
  // The procedure's dominance stops the diagnosis dominance; the dominant's diagnoses
  // go to the front.
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"D3", "A01"}));
}

TEST_F(SpellBuilding, EqualProcedureRanksKeepTheEarlierEntry) {
  // The entries are "", P5, |, P5. The blank does not disturb the search, and the second P5 only
  // equals the first, so episode 1 stays dominant although episode 2 has the ranked diagnosis D3.
  Build({{{"A01"}, {"", "P5"}}, {{"D3"}, {"P5"}}});
  EXPECT_EQ(Dominant(), "1");
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"A01", "D3"}));
}

TEST_F(SpellBuilding, ARankOfTwoLeavesTheDecisionToTheDiagnoses) {
  // P2 has rank 2, which is not above two, so the diagnoses are compared and D1 is the only ranked
  // one. PDiag and SDiag are the first two entries of the list after D1 and C01 have moved to the
  // front.
  Build({{{"A01", "B01"}, {"P2"}}, {{"D1", "C01"}, {}}});
  EXPECT_EQ(Dominant(), "2");
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"D1", "C01", "A01", "B01"}));
  EXPECT_EQ(Spell(items::kPDiag), "D1");
  EXPECT_EQ(Spell(items::kSDiag), "C01");
}

TEST_F(SpellBuilding, AFirstEpisodeTraumaDecidesOverEverything) {
  // P8 in episode 2 has rank 8 and would win by itself; the TraumaHRG of episode 1 comes before
  // it.
  Build({{{"A01"}, {}, {{"TraumaHRG", "VA06Z"}}}, {{"D3"}, {"P8"}}});
  EXPECT_EQ(Dominant(), "1");
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"A01", "D3"}));
}

TEST_F(SpellBuilding, AnEmptyTraumaHrgDoesNotDecide) {
  Build({{{"A01"}, {}, {{"TraumaHRG", ""}}}, {{"D3"}, {"P8"}}});
  EXPECT_EQ(Dominant(), "2");
}

TEST_F(SpellBuilding, DiagnosisDominanceTakesTheHighestRankAndTheEarliestOnEqualRanks) {
  // The ranks are none, 1, none, 3, 3. The list grows as A01; D1 X01 A01; then C01 is appended; D3
  // goes to the front; E3 only equals D3 and is appended.
  Build({{{"A01"}, {}}, {{"D1", "X01"}, {}}, {{"C01"}, {}}, {{"D3"}, {}}, {{"E3"}, {}}});
  EXPECT_EQ(Dominant(), "4");
  // Each new dominant's diagnoses go to the front, ahead of an earlier dominant's.
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"D3", "D1", "X01", "A01", "C01", "E3"}));
}

TEST_F(SpellBuilding, WithNothingToDecideTheFirstEpisodeDominates) {
  Build({{{}, {}}, {{}, {"P2"}}, {{"A01"}, {}}});
  EXPECT_EQ(Dominant(), "1");
  // Only the first empty diagnosis list adds an empty entry.
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"", "A01"}));
  // The blank entry of the first episode remains the primary diagnosis; A01 is not moved up to
  // replace it.
  EXPECT_EQ(Spell(items::kPDiag), "");
  EXPECT_EQ(Spell(items::kSDiag), "A01");
}

TEST_F(SpellBuilding, RepeatsOfThePrimaryDiagnosisAreEmptiedAfterPDiagAndSDiagAreTaken) {
  // Gathered, the list is X01, X01, Y01, X01. SDiag takes the second X01 before it is blanked.
  // Repeats are emptied in place, not removed, so Y01 keeps its position.
  Build({{{"X01"}, {"P5"}}, {{"X01", "Y01", "X01"}, {}}});
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"X01", "", "Y01", ""}));
  EXPECT_EQ(Spell(items::kPDiag), "X01");
  EXPECT_EQ(Spell(items::kSDiag), "X01");
}

TEST_F(SpellBuilding, PncoCodesStayWhenEveryEpisodeHasOne) {
  // The two codes differ and stand at different positions; it is enough that each episode has some
  // code of the PNCO list.
  Build({{{"Z531", "A01"}, {}}, {{"B01", "Z532"}, {}}});
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"Z531", "A01", "B01", "Z532"}));
}

TEST_F(SpellBuilding, PncoCodesGoWhenSomeEpisodeHasNone) {
  Build({{{"Z531", "A01"}, {}}, {{"B01"}, {}}});
  EXPECT_EQ(SpellList(items::kDiagnosis), (ItemList{"", "A01", "B01"}));
  // PDiag still holds Z531 although the list entry is now blank, because it is taken before the
  // PNCO codes are cleared.
  EXPECT_EQ(Spell(items::kPDiag), "Z531");
}

TEST_F(SpellBuilding, CopiesFromTheFirstTheDominantAndTheLastEpisode) {
  // D3 makes episode 2 dominant. Several items are also set on an episode they must not come from:
  // DISMETH 9 on the first, ADMIMETH 11 on the dominant and NEOCARE 8 on the last. The dominant
  // has no NEOCARE, so the spell's item is created blank, not left absent.
  Build({{{"A01"},
          {},
          {{"ADMIMETH", "21"},
           {"ADMISORC", "19"},
           {"CLASSPAT", "1"},
           {"Age", "60"},
           {"DISMETH", "9"},
           {"SEX", "1"}}},
         {{"D3"},
          {},
          {{"Age", "61"},
           {"SEX", "2"},
           {"CLASSPAT", "2"},
           {"MAINSPEF", "300"},
           {"TRETSPEF", "320"},
           {"ADMIMETH", "11"}}},
         {{"A02"}, {}, {{"DISMETH", "1"}, {"DISDEST", "19"}, {"NEOCARE", "8"}}}});
  EXPECT_EQ(Dominant(), "2");
  const std::pair<std::string_view, const char*> expected[] = {
      {items::kAdmimeth, "21"}, {items::kAdmisorc, "19"},  {items::kPssclasspat, "1"},
      {items::kPSSAge, "60"},   {items::kAge, "61"},       {items::kSex, "2"},
      {items::kClasspat, "2"},  {items::kMainspef, "300"}, {items::kTretspef, "320"},
      {items::kNeocare, ""},    {items::kDismeth, "1"},    {items::kDisdest, "19"},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(Spell(name), value) << name;
  }
}

TEST_F(SpellBuilding, GathersUnbundledHrgsAndAddsUpTheDurations) {
  // EpiDur adds 4 and 3 and passes over "x"; EpiDurValue adds 6 and 3 and passes over the blank.
  // Text that is not a number counts as nothing and does not spoil the sum.
  Build({{{"A01"}, {}, {{"EpiDur", "4"}, {"EpiDurValue", "6"}, {"CRITICALCAREDAYS", "2"}}},
         {{"A02"}, {}, {{"EpiDur", "x"}, {"EpiDurValue", ""}}},
         {{"A03"}, {}, {{"EpiDur", "3"}, {"EpiDurValue", "3"}, {"CRITICALCAREDAYS", ""}}}});
  EXPECT_EQ(Spell(items::kEpiDur), "7");
  EXPECT_EQ(Spell(items::kSpellEpiDurValue), "9");
  EXPECT_EQ(Spell(items::kCriticalcaredays), "2");
  EXPECT_EQ(Spell(items::kSpellReportingEpiDur), "7");
}

TEST_F(SpellBuilding, UnbundledHrgsOfEveryEpisodeInOrder) {
  GroupingRequest& request = request_;
  // The middle episode gets no unbundled list at all, which must neither stop the gathering nor
  // leave a blank entry between SB21Z and XC90Z.
  for (const ItemList& unbundled : {ItemList{"SB42Z", "SB21Z"}, ItemList{}, ItemList{"XC90Z"}}) {
    DataRecord& episode = request.episodes.emplace_back();
    episode.List(items::kDiagnosis) = {"A01"};
    if (!unbundled.empty()) episode.List(items::kUnbundledHrg) = unbundled;
  }
  builder_.Build(request);
  EXPECT_EQ(SpellList(items::kUnbundledHrg), (ItemList{"SB42Z", "SB21Z", "XC90Z"}));
}

TEST_F(SpellBuilding, SumsSaturateInsteadOfOverflowing) {
  // The second episode pushes each sum past the 64-bit range: the maximum plus 5 stays at the
  // maximum, and -9223372036854775807 minus 5 stops at the minimum, which ends in 808.
  Build({{{"A01"},
          {},
          {{"EpiDur", "9223372036854775807"},
           {"EpiDurValue", "-9223372036854775807"},
           {"CRITICALCAREDAYS", "9223372036854775800"}}},
         {{"A02"},
          {},
          {{"EpiDur", "5"}, {"EpiDurValue", "-5"}, {"CRITICALCAREDAYS", "9223372036854775800"}}}});
  EXPECT_EQ(Spell(items::kEpiDur), "9223372036854775807");
  EXPECT_EQ(Spell(items::kSpellEpiDurValue), "-9223372036854775808");
  EXPECT_EQ(Spell(items::kCriticalcaredays), "9223372036854775807");
}

TEST_F(SpellBuilding, AnOrdinaryAdmissionOfNoDaysReportsOne) {
  // D1 makes episode 2 dominant, and its CLASSPAT is "1". The sum 0 + 0 stays 0 in kEpiDur; the
  // reported duration alone is raised to 1.
  Build({{{"A01"}, {}, {{"EpiDur", "0"}, {"CLASSPAT", "2"}}},
         {{"D1"}, {}, {{"EpiDur", "0"}, {"CLASSPAT", "1"}}}});
  EXPECT_EQ(Spell(items::kEpiDur), "0");
  EXPECT_EQ(Spell(items::kSpellReportingEpiDur), "1");
}

TEST_F(SpellBuilding, ASpellWithoutEpisodesGetsOneErrorAndNothingElse) {
  builder_.Build(request_);
  // The count is asserted fatally because the next lines index the first error.
  ASSERT_EQ(request_.spell.errors().size(), 1u);
  EXPECT_EQ(request_.spell.errors()[0].field, "SPELL");
  EXPECT_EQ(request_.spell.errors()[0].value, "Zero episode spell");
  EXPECT_EQ(request_.spell.FindList(items::kDiagnosis), nullptr);
  EXPECT_EQ(request_.spell.FindItem(items::kEpiDur), nullptr);
}

TEST(SpellBuilderData, NamesEachMissingList) {
  testing::LoadedFixture data({{"Lists.csv", "DiagHier,D1,1\n"}});
  ASSERT_TRUE(data.loaded());
  SpellBuilder builder;
  PrepareStatus status;
  // DiagHier is present, so it is not named. Initialise goes on after the first missing list and
  // gathers both messages.
  EXPECT_FALSE(builder.Initialise(data.data(), status));
  EXPECT_EQ(status.Text(), "no list ProcHier; no list PNCO");
  // Not initialised: the builder leaves the request alone.
  GroupingRequest request;
  // The request has no episodes, which an initialised builder would report as an error. An empty
  // error list thus shows that Build returned before that check.
  builder.Build(request);
  EXPECT_TRUE(request.spell.errors().empty());
}

}  // namespace
}  // namespace grouper
