// The schema document as a host reads it after a preparation on the sample data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// The APC mode object.
constexpr const char* kAPCSchema =
    R"js({"Name":"APC","Description":"Admitted Patient Care (APC)","MaxEpisodes":87,"HideSpellOutput":false,"InputSpellFields":[{"Name":"Id","Type":"string","required":"true","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"PROCODET","Type":"string","required":"true","default":"XXX","persistOnCopy":"true"})js"
    R"js(,{"Name":"Age","Type":"string","required":"true","persistOnCopy":"true","default":"25"})js"
    R"js(,{"Name":"SEX","Type":"string","required":"true","persistOnCopy":"true","default":"1"})js"
    R"js(,{"Name":"CLASSPAT","Type":"string","required":"true","default":"1","persistOnCopy":"true"})js"
    R"js(,{"Name":"ADMISORC","Type":"string","required":"true","default":"19","persistOnCopy":"true"})js"
    R"js(,{"Name":"ADMIMETH","Type":"string","required":"true","default":"11","persistOnCopy":"true"})js"
    R"js(,{"Name":"DISDEST","Type":"string","required":"true","default":"19","persistOnCopy":"true"})js"
    R"js(,{"Name":"DISMETH","Type":"string","required":"true","default":"1","persistOnCopy":"true"})js"
    R"js(,{"Name":"EpiDur","Type":"string","required":"true","default":"0","persistOnCopy":"true"})js"
    R"js(,{"Name":"MAINSPEF","Type":"string","required":"true","default":"300","persistOnCopy":"true"})js"
    R"js(,{"Name":"NEOCARE","Type":"string","default":"8","persistOnCopy":"true"})js"
    R"js(,{"Name":"TRETSPEF","Type":"string","required":"true","default":"300","persistOnCopy":"true"})js"
    R"js(,{"Name":"Diagnosis","Type":"stringarray","required":"true","requiredLimit":"1","uppercase":"true","persistOnCopy":"true","persistOnCopyLimit":"1"})js"
    R"js(,{"Name":"Procedure","Type":"stringarray","uppercase":"true"})js"
    R"js(,{"Name":"CRITICALCAREDAYS","Type":"string","default":"0"})js"
    R"js(,{"Name":"REHABILITATIONDAYS","Type":"string","default":"0"})js"
    R"js(,{"Name":"SPCDAYS","Type":"string","default":"0"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"})js"
    R"js(,{"Name":"GroupingMethodFlag","Type":"string"},{"Name":"DGVP","Type":"string"})js"
    R"js(,{"Name":"PDiag","Type":"string"},{"Name":"SDiag","Type":"string"})js"
    R"js(,{"Name":"EpiCount","Type":"string"},{"Name":"EpiDur","Type":"string"})js"
    R"js(,{"Name":"CRITICALCAREDAYS","Type":"string"},{"Name":"PBC","Type":"string"})js"
    R"js(,{"Name":"UnbundledHRG","Type":"stringarray"},{"Name":"SpellSSC","Type":"stringarray"})js"
    R"js(,{"Name":"BP","Type":"stringarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"})js"
    R"js(,{"Name":"GroupingMethodFlag","Type":"string"},{"Name":"DGVP","Type":"string"})js"
    R"js(,{"Name":"PBC","Type":"string"},{"Name":"EpiDur","Type":"string"})js"
    R"js(,{"Name":"SpellReportFlag","Type":"string"},{"Name":"UnbundledHRG","Type":"stringarray"})js"
    R"js(,{"Name":"SSC","Type":"stringarray"}]})js";

// The NAC mode object.
constexpr const char* kNACSchema =
    R"js({"Name":"NAC","Description":"Non-Admitted Consultations (NAC)","MaxEpisodes":1,"HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"Age","Type":"string","required":"true","persistOnCopy":"true","default":"25"})js"
    R"js(,{"Name":"SEX","Type":"string","required":"true","persistOnCopy":"true","default":"1"})js"
    R"js(,{"Name":"MAINSPEF","Type":"string","required":"true","default":"300","persistOnCopy":"true"})js"
    R"js(,{"Name":"TRETSPEF","Type":"string","required":"true","default":"300","persistOnCopy":"true"})js"
    R"js(,{"Name":"FIRSTATT","Type":"string","required":"true","default":"1"})js"
    R"js(,{"Name":"Procedure","Type":"stringarray","uppercase":"true"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"})js"
    R"js(,{"Name":"GroupingMethodFlag","Type":"string"},{"Name":"DGVP","Type":"string"})js"
    R"js(,{"Name":"ALT_HRG","Type":"string"},{"Name":"UnbundledHRG","Type":"stringarray"}]})js";

// The EM mode object.
constexpr const char* kEMSchema =
    R"js({"Name":"EM","Description":"Emergency Medicine (EM)","MaxEpisodes":1,"HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"Age","Type":"string","required":"true"},{"Name":"AEPatGroup","Type":"string"})js"
    R"js(,{"Name":"Invest","Type":"stringarray"})js"
    R"js(,{"Name":"Treat","Type":"stringarray"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"}]})js";

// The ACC mode object.
constexpr const char* kACCSchema =
    R"js({"Name":"ACC","Description":"Adult Critical Care (ACC)","MaxEpisodes":1,"HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"ACC_CCUF","Type":"string","required":"true","default":"01"})js"
    R"js(,{"Name":"BCSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"ACSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"BRSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"ARSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"RSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"NSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"DSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"LSD","Type":"string","default":"1"})js"
    R"js(,{"Name":"CCL2D","Type":"string","default":"1"})js"
    R"js(,{"Name":"CCL3D","Type":"string","default":"1"})js"
    R"js(,{"Name":"CC_Start_Date","Type":"string","default":"20230401"})js"
    R"js(,{"Name":"CC_Discharge_Date","Type":"string","default":"20230401"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"})js"
    R"js(,{"Name":"Calc_CC_Days","Type":"string"},{"Name":"Flag","Type":"string"}]})js";

// The NCC mode object.
constexpr const char* kNCCSchema =
    R"js({"Name":"NCC","Description":"Neonatal Critical Care (NCC)","MaxEpisodes":99,"HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"PROCODET","Type":"string","default":"XXX","persistOnCopy":"true"})js"
    R"js(,{"Name":"CCDate","Type":"string","required":"true","default":"20230401","incrementOnCopy":"1","date":"true"})js"
    R"js(,{"Name":"DISDATE","Type":"string","required":"true","default":"20230410","persistOnCopy":"true","date":"true"})js"
    R"js(,{"Name":"NCC_CCUF","Type":"string","required":"true","default":"13","persistOnCopy":"true"})js"
    R"js(,{"Name":"Age_days","Type":"string","required":"true","default":"0","incrementOnCopy":"1"})js"
    R"js(,{"Name":"DISMETH","Type":"string","required":"true","default":"1","persistOnCopy":"true"})js"
    R"js(,{"Name":"GestLen","Type":"string","required":"true","default":"40","persistOnCopy":"true"})js"
    R"js(,{"Name":"PerWt","Type":"string","required":"true","default":"3.000","persistOnCopy":"true"})js"
    R"js(,{"Name":"CCAC","Type":"stringarray"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"}]})js";

// The PCC mode object.
constexpr const char* kPCCSchema =
    R"js({"Name":"PCC","Description":"Paediatric Critical Care (PCC)","MaxEpisodes":99,"HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"PROCODET","Type":"string","default":"XXX","persistOnCopy":"true"})js"
    R"js(,{"Name":"CCDate","Type":"string","required":"true","default":"20230401","incrementOnCopy":"1","date":"true"})js"
    R"js(,{"Name":"DISDATE","Type":"string","required":"true","default":"20230410","persistOnCopy":"true","date":"true"})js"
    R"js(,{"Name":"DISMETH","Type":"string","required":"true","default":"1","persistOnCopy":"true"})js"
    R"js(,{"Name":"PCC_CCUF","Type":"string","required":"true","default":"04","persistOnCopy":"true"})js"
    R"js(,{"Name":"CCAC","Type":"stringarray"})js"
    R"js(,{"Name":"Procedure","Type":"stringarray","uppercase":"true"})js"
    R"js(,{"Name":"Diagnosis","Type":"stringarray","uppercase":"true"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"}]})js";

// The NRD mode object.
constexpr const char* kNRDSchema =
    R"js({"Name":"NRD","Description":"National Renal Dataset (NRD)","MaxEpisodes":1,"HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string","persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string","required":"true"})js"
    R"js(,{"Name":"RenalMod","Type":"string","required":"true"})js"
    R"js(,{"Name":"RenalSite","Type":"string","required":"true"})js"
    R"js(,{"Name":"RenalAccess","Type":"string"},{"Name":"HBV","Type":"string","default":"UNK"})js"
    R"js(,{"Name":"HCV","Type":"string","default":"UNK"})js"
    R"js(,{"Name":"HIV","Type":"string","default":"UNK"})js"
    R"js(,{"Name":"Age","Type":"string","required":"true"}],"OutputSpellFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"})js"
    R"js(,{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"}]})js";

// Builds the one string that the tests compare with the plugin's answer, by joining the seven mode
// constants inside the fixed header. The comparison is byte for byte, so spacing, member order and
// field order in the constants all count. The constants need the js delimiter: a description such
// as "Admitted Patient Care (APC)" puts a closing bracket right before a quote, which would end a
// plain raw string.
std::string ExpectedSchema() {
  std::string modes;
  // The order of this list is part of the expectation. A new mode needs its constant here at the
  // place where the plugin lists it, or each whole-document comparison fails.
  for (const char* mode :
       {kAPCSchema, kNACSchema, kEMSchema, kACCSchema, kNCCSchema, kPCCSchema, kNRDSchema}) {
    // `modes` is empty only on the first pass, so a comma goes between objects and none before the
    // first or after the last: seven objects get six commas.
    if (!modes.empty()) modes += ',';
    modes += mode;
  }
  // The prefix leaves three brackets open, the root object, the `SpellEpisode` object and the
  // `Modes` array, and the tail closes them in reverse: ] for the array, then } twice.
  return R"({"SchemaHeader":{"Format":"SpellEpisode","Version":"1.4"},"SpellEpisode":{"Modes":[)" +
         modes + "]}}";
}

// Gives each test a plugin object that has already been prepared once on the sample data. Tests
// that prepare again, or make a preparation fail, therefore start from a loaded plugin and not
// from an empty one.
class SchemaTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no schema is compared when
  // the sample data could not be prepared. The preparation is here and not in a constructor
  // because ASSERT_ needs a function that returns void.
  void SetUp() override { ASSERT_TRUE(PrepareSampleData(plugin_)); }
  PluginLibrary plugin_;
};

// One comparison covers all seven modes, so a changed default, flag, limit or field position in
// any of them fails here. For example APC alone has HideSpellOutput false, and its MaxEpisodes is
// 87 while NCC and PCC have 99 and the other four have 1.
TEST_F(SchemaTest, DescribesEveryModeInItsFixedOrder) {
  EXPECT_EQ(plugin_.Schema(), ExpectedSchema());
}

// SetUp has made the first preparation, so the one in the body is the second on the same plugin.
// If a preparation added to the modes or fields of the earlier one instead of replacing them, the
// document would list them twice and differ from the expected text.
TEST_F(SchemaTest, ASecondPreparationListsEveryFieldOnce) {
  // Fatal, as the comparison would otherwise look at the schema of a failed preparation, whose
  // mode list is empty.
  ASSERT_TRUE(PrepareSampleData(plugin_));
  EXPECT_EQ(plugin_.Schema(), ExpectedSchema());
}

// The return value is the length of the whole document without the terminating zero, however small
// the buffer is. A host can therefore ask for the length first and then pass a buffer of that
// length plus one; a result equal to or above the buffer size means the text was cut.
TEST_F(SchemaTest, CutSchemaCountsItsWholeLength) {
  const std::string expected = ExpectedSchema();
  // The fill character shows that the call itself writes the terminating zero. In a zero-filled
  // buffer a missing terminator could go unnoticed.
  std::vector<char> buffer(100, '#');
  EXPECT_EQ(plugin_.getSchema(buffer.data(), 100), expected.size());
  // Of the 100 bytes, 99 hold text and the last holds the terminator. Building the string from the
  // pointer stops at the first zero byte, so the comparison fails if the terminator comes too
  // early or if more than 99 characters are written.
  EXPECT_EQ(std::string(buffer.data()), expected.substr(0, 99));
  // The length query: with a null buffer and size 0 there is nowhere to write, and the full length
  // must still come back.
  EXPECT_EQ(plugin_.getSchema(nullptr, 0), expected.size());
}

// A failed preparation doesn't leave the earlier modes in place. The plugin starts with all seven
// from SetUp, loses them when the folder can't be loaded, and gets them back from the next good
// preparation, so a host can recover without a new plugin object.
TEST_F(SchemaTest, AFailedPreparationWithdrawsTheModes) {
  EXPECT_FALSE(plugin_.prepare("/nonexistent/"));
  // The document stays valid JSON with its header; only the `Modes` array is empty. A host must be
  // ready for zero modes and can't take the presence of the schema as a sign that the plugin is
  // prepared.
  EXPECT_EQ(
      plugin_.Schema(),
      R"({"SchemaHeader":{"Format":"SpellEpisode","Version":"1.4"},"SpellEpisode":{"Modes":[]}})");
  // Prepares the same plugin object again, with no reset in between.
  ASSERT_TRUE(PrepareSampleData(plugin_));
  // Compares the full text again, so modes left half-built by the failure or listed twice after it
  // would show.
  EXPECT_EQ(plugin_.Schema(), ExpectedSchema());
}

}  // namespace
}  // namespace grouper::testing
