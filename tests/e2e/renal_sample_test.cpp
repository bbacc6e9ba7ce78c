// The renal mode over the project's sample data, as the build enciphers it: one request
// for each outcome that the sample's renal rows lead to.
#include <gtest/gtest.h>

#include <string>

#include "renal_fixture.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Runs a table of single-episode requests through one plug-in prepared with the sample data and
// compares each whole answer as text. The renal fixture supplies only the case type and the
// wrapping of requests and answers; its small tables play no part, so the expected HRGs depend on
// the sample rows. Preparation has to succeed before the loop, since every case groups with the
// data it loaded.
TEST(RenalSample, GroupsTheSampleRecords) {
  // Errors are listed in a fixed order that the text comparison pins: the blank case expects Age
  // before RenalSite, although the request leaves Age out. An absent RenalAccess adds no error
  // there. Values are reported in upper case, so "positive" comes back as "POSITIVE", while "pos"
  // counts as a marker and gives LD01A.
  const RenalCase cases[] = {
      {"hospital haemodialysis via fistula",
       R"({"Id":"1","RenalMod":"HD","RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG",)"
       R"("HBV":"NEG","HIV":"NEG","Age":"64"})",
       true, R"({"Id":"1","Success":true,"HRG":"LD02A"})"},
      {"lower-case positive marker",
       R"({"Id":"1","RenalMod":"HD","RenalSite":"HOSP","RenalAccess":"AVF","HCV":"pos",)"
       R"("HBV":"neg","HIV":"neg","Age":"52"})",
       true, R"({"Id":"1","Success":true,"HRG":"LD01A"})"},
      {"satellite haemodialysis via catheter",
       R"({"Id":"1","RenalMod":"HD","RenalSite":"SAT","RenalAccess":"NTLC","HBV":"UNK","Age":"45"})",
       true, R"({"Id":"1","Success":true,"HRG":"LD06A"})"},
      {"child on haemodialysis",
       R"({"Id":"1","RenalMod":"HD","RenalSite":"HOSP","RenalAccess":"TLC","Age":"12"})", true,
       R"({"Id":"1","Success":true,"HRG":"LD08A"})"},
      {"modality without a trigger entry",
       R"({"Id":"1","RenalMod":"CONS","RenalSite":"HOSP","Age":"81"})", true,
       R"({"Id":"1","Success":true})"},
      {"haemodialysis recorded at home",
       R"({"Id":"1","RenalMod":"HD","RenalSite":"HOME","RenalAccess":"AVF","Age":"60"})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"RenalMod","Message":"UZ14 - Renal (NRD) )"
       R"(Error","Value":"HD","Index":""}],"HRG":"UZ01Z"})"},
      {"blank site and absent age", R"({"Id":"1","RenalMod":"HD","RenalSite":""})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"",)"
       R"("Index":""},{"Field":"RenalSite","Message":"is blank","Value":"","Index":""}],)"
       R"("HRG":"UZ01Z"})"},
      {"invalid modality and access",
       R"({"Id":"1","RenalMod":"PD","RenalSite":"HOSP","RenalAccess":"FIST","Age":"39"})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"RenalMod","Message":"is invalid",)"
       R"("Value":"PD","Index":""},{"Field":"RenalAccess","Message":"is invalid","Value":"FIST",)"
       R"("Index":""}],"HRG":"UZ01Z"})"},
      {"invalid marker hides the table's HRG",
       R"({"Id":"1","RenalMod":"HD","RenalSite":"SAT","RenalAccess":"AVF","HIV":"positive",)"
       R"("Age":"55"})",
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"HIV","Message":"is invalid",)"
       R"("Value":"POSITIVE","Index":""}],"HRG":"UZ01Z"})"},
  };
  PluginLibrary plugin;
  // Only the renal mode's own problems matter here.
  ASSERT_TRUE(PrepareSampleData(plugin, "NRD"));
  for (const RenalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // `success` fills only the spell's flag, and the episode text carries its own, so a changed
    // case must update both. For CONS the result is
    // {"Success":true,"Id":"S1","Episodes":[{"Id":"1","Success":true}]}, with no HRG member.
    EXPECT_EQ(plugin.Process(RenalRequest(c.episode)), c.Answer());
  }
}

}  // namespace
}  // namespace grouper::testing
