// The renal mode "NRD" as a host sees it: requests through the loaded plug-in over a small
// set of reference data whose every row the expected answers below were worked out from.
#include <gtest/gtest.h>

#include <string>

#include "renal_fixture.h"
#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

// Sends "NRD" requests through the loaded plug-in and compares each answer as one complete string,
// so the order of members and errors counts as much as their values. Every test on this fixture
// gets its own plug-in object and data set, and SetUp prepares the mode before the test body sends
// a request. RenalRequest wraps the episode objects into a spell, and RenalAnswer does the same
// for the expected ones. The last test works without the fixture, because its preparation has to
// fail.
class RenalGrouping : public ::testing::Test {
 protected:
  void SetUp() override {
    // GoogleTest skips the test body after a fatal failure here, so a plug-in without this export
    // ends the test before anything is called through a null pointer.
    ASSERT_NE(plugin_.prepare, nullptr);
    // Other modes may find too little in this small data; the renal mode has all it needs.
    plugin_.prepare(data_.folder().c_str());
  }

  PluginLibrary plugin_;
  FixtureData data_{RenalFiles()};
};

// The virus markers are upper-cased before they are checked, the access is not: "unk" passes as
// UNK and "maybe" is reported as MAYBE, while "avf" fails against AVF. A blank RenalAccess or HBV
// adds no error, but a blank or absent Age, RenalMod or RenalSite does.
TEST_F(RenalGrouping, GroupsOneRecordThroughTheTriggerTable) {
  // Candidates are tried in row order. HD at HOME with HCV POS satisfies both BbvPositive and
  // AtHome, and the earlier row gives LE01B; without the marker AtHome gives LE02A, and at HOSP
  // only Always is left, which gives LE01A. The ER row carries the code UZ14, so the record fails
  // and is answered with UZ01Z, not with the row's own UZ14Z.
  const RenalCase cases[] = {
      {"last candidate whose rule holds",
       R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOSP","Age":"45","HBV":"NEG","HCV":"NEG","HIV":"NEG"})",
       true, R"({"Id":"E1","Success":true,"HRG":"LE01A"})"},
      {"first candidate wins when its rule holds",
       R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOME","Age":"45","HCV":"POS"})", true,
       R"({"Id":"E1","Success":true,"HRG":"LE01B"})"},
      {"lower-case virus marker is upper-cased before the rules see it",
       R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOSP","Age":"45","HIV":"pos"})", true,
       R"({"Id":"E1","Success":true,"HRG":"LE01B"})"},
      {"rule on the site", R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOME","Age":"45"})", true,
       R"({"Id":"E1","Success":true,"HRG":"LE02A"})"},
      {"rule on the age", R"({"Id":"E1","RenalMod":"PD","RenalSite":"HOSP","Age":"70"})", true,
       R"({"Id":"E1","Success":true,"HRG":"LE03B"})"},
      {"modality without a trigger entry writes no HRG",
       R"({"Id":"E1","RenalMod":"TX","RenalSite":"HOSP","Age":"45"})", true,
       R"({"Id":"E1","Success":true})"},
      {"entry without a holding candidate writes no HRG",
       R"({"Id":"E1","RenalMod":"NC","RenalSite":"HOSP","Age":"45"})", true,
       R"({"Id":"E1","Success":true})"},
      {"error HRG of another error code is passed over",
       R"({"Id":"E1","RenalMod":"OT","RenalSite":"HOSP","Age":"45"})", true,
       R"({"Id":"E1","Success":true})"},
      {"renal error HRG",
       R"({"Id":"E1","RenalMod":"ER","RenalSite":"HOSP","Age":"45","RenalAccess":"AVF"})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"RenalMod","Message":"UZ14 - Renal (NRD) )"
       R"(Error","Value":"ER","Index":""}],"HRG":"UZ01Z"})"},
      {"blank and absent required items",
       R"({"Id":"E1","Age":"","RenalSite":"","HBV":"","RenalAccess":""})", false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"",)"
       R"("Index":""},{"Field":"RenalMod","Message":"is blank","Value":"","Index":""},)"
       R"({"Field":"RenalSite","Message":"is blank","Value":"","Index":""}],"HRG":"UZ01Z"})"},
      {"invalid values in rule order; a holding candidate does not count",
       R"({"Id":"E1","HIV":"unk","HBV":"maybe","RenalAccess":"avf","RenalSite":"WARD",)"
       R"("RenalMod":"HD","Age":"130"})",
       false,
       R"({"Id":"E1","Success":false,"Errors":[{"Field":"Age","Message":"is invalid","Value":"130",)"
       R"("Index":""},{"Field":"RenalSite","Message":"is invalid","Value":"WARD","Index":""},)"
       R"({"Field":"RenalAccess","Message":"is invalid","Value":"avf","Index":""},)"
       R"({"Field":"HBV","Message":"is invalid","Value":"MAYBE","Index":""}],"HRG":"UZ01Z"})"},
  };
  for (const RenalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A mismatch does not end the loop; the trace adds the case's name to the failure, as all
    // cases share this line.
    EXPECT_EQ(plugin_.Process(RenalRequest(c.episode)), c.Answer());
  }
}

TEST_F(RenalGrouping, ChecksCreateTheOptionalItemsAndGatherTheVirusMarkers) {
  // The host's own "RenalBBV" entries stay in front of the three gathered ones.
  const std::string request = RenalRequest(
      R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOSP","Age":"45","HBV":"neg","HIV":"Unk",)"
      R"("RenalBBV":["X"]})",
      R"("ExtraEpisodeItems":["RenalAccess","HCV","HBV","HIV","RenalBBV"],)");
  // The gathered order is HCV, HBV, HIV. HCV was not sent, so it is created as empty text and
  // still takes its place: "X" is followed by "", "NEG" and "UNK".
  EXPECT_EQ(
      plugin_.Process(request),
      RenalAnswer(true, R"({"Id":"E1","Success":true,"HRG":"LE01A","RenalAccess":"","HCV":"",)"
                        R"("HBV":"NEG","HIV":"UNK","RenalBBV":["X","","NEG","UNK"]})"));
}

TEST_F(RenalGrouping, SpellSucceedsOnlyWhenEveryRecordGroups) {
  const std::string good = R"({"Id":"E1","RenalMod":"PD","RenalSite":"HOSP","Age":"45"})";
  // Age 46 is not among the fixture's ages 0, 45 and 70, so this record fails its check although
  // its modality has a candidate that holds.
  const std::string bad = R"({"Id":"E2","RenalMod":"PD","RenalSite":"HOSP","Age":"46"})";
  // The failing record turns only the spell's own "Success" to false; the first record keeps its
  // HRG.
  EXPECT_EQ(
      plugin_.Process(RenalRequest(good + "," + bad)),
      RenalAnswer(false, R"({"Id":"E1","Success":true,"HRG":"LE03A"},)"
                         R"({"Id":"E2","Success":false,"Errors":[{"Field":"Age",)"
                         R"("Message":"is invalid","Value":"46","Index":""}],"HRG":"UZ01Z"})"));
  // Two records with the same "Id" are answered one by one, neither merged nor refused.
  EXPECT_EQ(plugin_.Process(RenalRequest(good + "," + good)),
            RenalAnswer(true, R"({"Id":"E1","Success":true,"HRG":"LE03A"},)"
                              R"({"Id":"E1","Success":true,"HRG":"LE03A"})"));
}

TEST_F(RenalGrouping, SpellWithoutRecordsDoesNotSucceed) {
  // The answer still names the spell and has an empty "Episodes" array, with no error to explain
  // the false "Success".
  EXPECT_EQ(plugin_.Process(RenalRequest("")), RenalAnswer(false, ""));
}

// A mode that cannot check its input must not group: a missing validation list stops the
// preparation and is named, and the mode answers as not initialised.
TEST(RenalData, MissingValidationListStopsThePreparationAndIsNamed) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  // The replacement covers the whole file: the other four lists keep one code each, so RenalAccess
  // is the only one that NRD lacks.
  FixtureData data(
      RenalFiles({{"ValidationLists.csv", "Age,45\nRenalMod,HD\nRenalSite,HOSP\nRenalBBV,NEG\n"}}));
  EXPECT_FALSE(plugin.prepare(data.folder().c_str()));
  // Only NRD's part of the error is compared, since other modes may report problems of their own
  // over this small data.
  EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), "NRD"),
            "NRD: no validation list RenalAccess for the field RenalAccess");
  // This answer has no spell "Id" and puts the errors at the root, so RenalAnswer cannot build it.
  EXPECT_EQ(
      plugin.Process(RenalRequest(R"({"Id":"E1","RenalMod":"HD","RenalSite":"HOSP","Age":"45",)"
                                  R"("RenalAccess":"anything"})")),
      R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Renal Processor has not been )"
      R"(initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN","Message":)"
      R"("Internal grouping processor error","Value":"","Index":"","Section":"episode"}],)"
      R"("Episodes":[{"Id":"E1","Success":false}]})");
}

}  // namespace
}  // namespace grouper::testing
