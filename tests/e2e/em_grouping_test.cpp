// The emergency medicine mode "EM" as a host sees it: requests through the loaded plug-in
// over a small set of reference data whose every row the expected answers below were
// worked out from.
#include <gtest/gtest.h>

#include <string>

#include "em_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"

namespace grouper::testing {
namespace {

// Sends emergency medicine requests through the plug-in and compares the whole JSON answer with
// one worked out by hand from the rows of the fixture. GoogleTest builds a new fixture object for
// each test, so SetUp prepares the mode again every time and no test sees the data of another.
// Most tests walk a table of EmCase: EmRequest wraps the episode in the spell "S1", Process
// answers, and EmCase::Answer wraps the expected episode the same way. Together the tests follow a
// record through its check, the default partners, the pair search and the patient group.
class EmGrouping : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a library without this entry
    // point gives a failed test instead of a call through a null pointer.
    ASSERT_NE(plugin_.prepare, nullptr);
    // Other modes may find too little in this small data; this mode has all it needs.
    plugin_.prepare(data_.folder().c_str());
  }

  // Members are constructed before SetUp runs, so both the library and the data folder are there
  // when it calls prepare.
  PluginLibrary plugin_;
  FixtureData data_{EmFiles()};
};

// The search goes through every investigation with every treatment and keeps the smallest HRG as a
// string. For I 01 with T 01 and T 02 the candidates are VB05Z and VB03Z, so VB03Z must win
// whichever treatment is sent first.
TEST_F(EmGrouping, ChoosesTheSmallestHrgOfAllPairs) {
  // Several cases come in twos to rule out a lucky order or a fixed choice. I 04 has two candidate
  // rows: at age 80 the Elderly row holds and gives VB02Z, at 40 it fails and the next row gives
  // VB06Z. For I 05 the first byte 0xC3 must compare as 195, above 'Z' at 90; read as a signed
  // char it would be negative and beat ZB01Z. The last two cases fail without an "Errors" member,
  // because the record passed its check and only the search found nothing.
  const EmCase cases[] = {
      {"one pair", R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"the smaller HRG of a later pair wins",
       R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01","02"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB03Z"})"},
      {"the smaller HRG of an earlier pair stays",
       R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["02","01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB03Z"})"},
      {"pairs across investigations",
       R"({"Id":"E1","Age":"40","Invest":["02","01"],"Treat":["02"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB03Z"})"},
      {"two pairs of the same HRG", R"({"Id":"E1","Age":"40","Invest":["02"],"Treat":["01","02"]})",
       true, R"({"Id":"E1","Success":true,"HRG":"VB04Z"})"},
      {"a pair without a holding candidate does not count",
       R"({"Id":"E1","Age":"40","Invest":["03","02"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB04Z"})"},
      {"a candidate chosen by the rules",
       R"({"Id":"E1","Age":"80","Invest":["04"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB02Z"})"},
      {"the next candidate when its rule fails",
       R"({"Id":"E1","Age":"40","Invest":["04"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB06Z"})"},
      {"byte order: a byte above the ASCII range comes after Z",
       R"({"Id":"E1","Age":"40","Invest":["05"],"Treat":["01","02"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"ZB01Z"})"},
      {"byte order, the other way round",
       R"({"Id":"E1","Age":"40","Invest":["05"],"Treat":["02","01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"ZB01Z"})"},
      {"an empty investigation is passed over by the check",
       R"({"Id":"E1","Age":"40","Invest":["","01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"no pair has a holding candidate",
       R"({"Id":"E1","Age":"40","Invest":["03"],"Treat":["01"]})", false,
       R"({"Id":"E1","Success":false,"HRG":"UZ01Z"})"},
      {"no pair has an entry", R"({"Id":"E1","Age":"40","Invest":["03"],"Treat":["02"]})", false,
       R"({"Id":"E1","Success":false,"HRG":"UZ01Z"})"},
  };
  for (const EmCase& c : cases) {
    // Names the case in a failure message; EXPECT_EQ lets the loop go on, so one run shows every
    // case that fails.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin_.Process(EmRequest(c.episode)), c.Answer());
  }
}

// A record with only one of the lists gets a partner code for the other: treatment 99 or
// investigation 24. So I 01 alone is grouped as I 01+T 99 to VB07Z, and T 01 alone as I 24+T 01 to
// VB08Z.
TEST_F(EmGrouping, LoneListsGetTheirDefaultPartner) {
  // With both lists empty neither default is added: the fixture has a row I 24+T 99 giving VB09Z,
  // so filling in both would group the record instead of reporting two blanks. A list of one empty
  // string counts as filled, so it draws the default 99 and no error, but no pair then yields an
  // HRG.
  const EmCase cases[] = {
      {"investigations only", R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":[]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB07Z","Invest":["01"],"Treat":["99"]})"},
      {"investigations and no treatment list", R"({"Id":"E1","Age":"40","Invest":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB07Z","Invest":["01"],"Treat":["99"]})"},
      {"treatments only", R"({"Id":"E1","Age":"40","Invest":[],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB08Z","Invest":["24"],"Treat":["01"]})"},
      {"treatments and no investigation list", R"({"Id":"E1","Age":"40","Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB08Z","Invest":["24"],"Treat":["01"]})"},
      {"neither", R"({"Id":"E1","Age":"40","Invest":[],"Treat":[]})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Invest","Message":"is blank",)"
       R"("Value":"","Index":"0"},{"Field":"Treat","Message":"is blank","Value":"",)"
       R"("Index":"0"}],"HRG":"UZ01Z","Invest":[],"Treat":[]})"},
      {"neither list sent", R"({"Id":"E1","Age":"40"})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Invest","Message":"is blank",)"
       R"("Value":"","Index":"0"},{"Field":"Treat","Message":"is blank","Value":"",)"
       R"("Index":"0"}],"HRG":"UZ01Z","Invest":[],"Treat":[]})"},
      {"a list holding only an empty entry is not empty",
       R"({"Id":"E1","Age":"40","Invest":[""],"Treat":[]})", false,
       R"({"Id":"E1","Success":false,"HRG":"UZ01Z","Invest":[""],"Treat":["99"]})"},
  };
  for (const EmCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Asks for both lists back in the answer, which makes an added default visible. The text must
    // end in a comma, since EmRequest puts it directly before the "Spell" member.
    EXPECT_EQ(plugin_.Process(EmRequest(c.episode, R"("ExtraEpisodeItems":["Invest","Treat"],)")),
              c.Answer());
  }
}

// An HRG sent with the record is the starting value that the pairs must beat. VA01Z is below VB05Z
// and stays, while VZ99Z is above it and gives way.
TEST_F(EmGrouping, HrgSentByTheHostCompetesWithThePairs) {
  // An empty HRG has to count as none: as a string it sorts before every code and would otherwise
  // win. When no pair yields, the sent HRG alone is enough for success, but a failed check
  // overrides it with UZ01Z.
  const EmCase cases[] = {
      {"smaller than every candidate: it stays",
       R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01"],"HRG":"VA01Z"})", true,
       R"({"Id":"E1","Success":true,"HRG":"VA01Z"})"},
      {"larger: the pair's HRG replaces it",
       R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01"],"HRG":"VZ99Z"})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"no pair yields: it stays",
       R"({"Id":"E1","Age":"40","Invest":["03"],"Treat":["01"],"HRG":"VA01Z"})", true,
       R"({"Id":"E1","Success":true,"HRG":"VA01Z"})"},
      {"empty: as if none was sent",
       R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01"],"HRG":""})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"a record that fails its check ends UZ01Z",
       R"({"Id":"E1","Invest":["01"],"Treat":["01"],"HRG":"VA01Z"})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Age","Message":"is blank",)"
       R"("Value":"","Index":""}],"HRG":"UZ01Z"})"},
  };
  for (const EmCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin_.Process(EmRequest(c.episode)), c.Answer());
  }
}

// The patient group is looked up after the pairs and does not compete by size: group 70 turns
// VB05Z into the larger VB10Z.
TEST_F(EmGrouping, PatientGroupReplacesAFoundHrg) {
  // The pair's HRG stays when the group has no row (10), no rule that holds (90, or 20 at age 40)
  // or only UZ01Z (80). The last two cases show that a group cannot rescue a record: without an
  // HRG from the search, or with errors from the check, the result is UZ01Z even though group 70
  // has a candidate.
  const EmCase cases[] = {
      {"its candidate replaces the pair's HRG",
       R"({"Id":"E1","Age":"40","AEPatGroup":"70","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB10Z"})"},
      {"UZ01Z never replaces it",
       R"({"Id":"E1","Age":"40","AEPatGroup":"80","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"no holding candidate",
       R"({"Id":"E1","Age":"40","AEPatGroup":"90","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"a candidate chosen by the rules",
       R"({"Id":"E1","Age":"80","AEPatGroup":"20","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB11Z"})"},
      {"whose rule fails",
       R"({"Id":"E1","Age":"40","AEPatGroup":"20","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"a group without an entry",
       R"({"Id":"E1","Age":"40","AEPatGroup":"10","Invest":["01"],"Treat":["01"]})", true,
       R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"},
      {"nothing to replace when no pair yields",
       R"({"Id":"E1","Age":"40","AEPatGroup":"70","Invest":["03"],"Treat":["01"]})", false,
       R"({"Id":"E1","Success":false,"HRG":"UZ01Z"})"},
      {"nothing replaced on a record with errors",
       R"({"Id":"E1","Age":"40","AEPatGroup":"70","HRG":"VA01Z"})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Invest","Message":"is blank",)"
       R"("Value":"","Index":"0"},{"Field":"Treat","Message":"is blank","Value":"",)"
       R"("Index":"0"}],"HRG":"UZ01Z"})"},
  };
  for (const EmCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin_.Process(EmRequest(c.episode)), c.Answer());
  }
}

// One bad value is enough to stop the grouping: I 01+T 01 would give VB05Z, but the unknown 13
// beside it makes the record end as UZ01Z.
TEST_F(EmGrouping, InvalidInputSkipsTheSearch) {
  // "Index" is the zero-based place in a list, so 13 in second place reports "1", and it is empty
  // for single values such as Age. Errors come in the order of the checks, not of the request: Age
  // and AEPatGroup are sent first here, yet Treat is reported before them.
  const EmCase cases[] = {
      {"an unknown investigation", R"({"Id":"E1","Age":"40","Invest":["01","13"],"Treat":["01"]})",
       false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Invest","Message":"is invalid",)"
       R"("Value":"13","Index":"1"}],"HRG":"UZ01Z"})"},
      {"errors in rule order",
       R"({"Id":"E1","Age":"41","AEPatGroup":"55","Invest":["01"],"Treat":["07","01"]})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Treat","Message":"is invalid",)"
       R"("Value":"07","Index":"0"},{"Field":"Age","Message":"is invalid","Value":"41",)"
       R"("Index":""},{"Field":"AEPatGroup","Message":"is invalid","Value":"55",)"
       R"("Index":""}],"HRG":"UZ01Z"})"},
      {"a blank age", R"({"Id":"E1","Age":"","Invest":["01"],"Treat":["01"]})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Age","Message":"is blank",)"
       R"("Value":"","Index":""}],"HRG":"UZ01Z"})"},
  };
  for (const EmCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin_.Process(EmRequest(c.episode)), c.Answer());
  }
}

// A failed record turns the spell's "Success" to false but leaves the other record's own result as
// it was.
TEST_F(EmGrouping, SpellSucceedsOnlyWhenEveryRecordGroups) {
  const std::string good = R"({"Id":"E1","Age":"40","Invest":["01"],"Treat":["01"]})";
  const std::string bad = R"({"Id":"E2","Age":"40","Invest":["03"],"Treat":["01"]})";
  EXPECT_EQ(plugin_.Process(EmRequest(good + "," + bad)),
            EmAnswer(false, R"({"Id":"E1","Success":true,"HRG":"VB05Z"},)"
                            R"({"Id":"E2","Success":false,"HRG":"UZ01Z"})"));
  // The same record sent twice is grouped and answered twice; equal Ids are not merged.
  EXPECT_EQ(plugin_.Process(EmRequest(good + "," + good)),
            EmAnswer(true, R"({"Id":"E1","Success":true,"HRG":"VB05Z"},)"
                           R"({"Id":"E1","Success":true,"HRG":"VB05Z"})"));
}

// With no record to fail, the spell counts as a success and its episode list is empty.
TEST_F(EmGrouping, SpellWithoutRecordsSucceeds) {
  EXPECT_EQ(plugin_.Process(EmRequest("")), EmAnswer(true, ""));
}

}  // namespace
}  // namespace grouper::testing
