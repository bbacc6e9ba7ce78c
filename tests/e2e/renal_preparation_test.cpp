// The renal mode across preparations: a second preparation on the same data, a load that
// fails, and data in which the mode cannot find what it needs.
#include <gtest/gtest.h>

#include <string>

#include "renal_fixture.h"
#include "support/FixtureData.h"
#include "support/MissingLookups.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

// Follows the renal mode through successive preparations of one plug-in object, by sending the
// same request after each and comparing the answer with one of three constants. The mode groups
// after good data, is unknown after a load that stopped, and is present but not initialised when
// the load went through without something it needs. The tests prepare good data before each
// failure, so that tables left over from it would show up as a grouped answer. Strings built from
// other strings here rely on being defined after them.
const std::string kEpisode = R"({"Id":"E1","RenalMod":"PD","RenalSite":"HOSP","Age":"70"})";
// PD at age 70 meets the Elderly candidate, which stands before Always, hence LE03B and not LE03A.
const std::string kGrouped = RenalAnswer(true, R"({"Id":"E1","Success":true,"HRG":"LE03B"})");

// Expected after a failed load, when the plug-in has no mode to hand the request to.
constexpr const char* kUnknownMode =
    R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Unknown grouping method, please )"
    R"(use APC/ACC/PCC/NAC/EM/NCC/RENAL","Value":"","Index":"","Section":"episode"}],)"
    R"("Episodes":[{"Id":"E1","Success":false}]})";

// Expected when the mode exists but its tables are incomplete. The two errors set it apart from
// the unknown mode, so the tests can tell which stage failed.
constexpr const char* kNotInitialised =
    R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Renal Processor has not been )"
    R"(initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN","Message":)"
    R"("Internal grouping processor error","Value":"","Index":"","Section":"episode"}],)"
    R"("Episodes":[{"Id":"E1","Success":false}]})";

// The schema's last mode object is the renal mode's; the document ends with it.
const std::string kRenalSchemaHead =
    R"j({"Name":"NRD","Description":"National Renal Dataset (NRD)","MaxEpisodes":1,)j"
    R"("HideSpellOutput":true,"InputSpellFields":[{"Name":"Id","Type":"string",)"
    R"("persistOnCopy":"true"}],"InputEpisodeFields":[{"Name":"Id","Type":"string",)"
    R"("required":"true"})";

// With its lists filled once.
const std::string kRenalSchemaTail =
    kRenalSchemaHead +
    R"(,{"Name":"RenalMod","Type":"string","required":"true"},{"Name":"RenalSite",)"
    R"("Type":"string","required":"true"},{"Name":"RenalAccess","Type":"string"},)"
    R"({"Name":"HBV","Type":"string","default":"UNK"},{"Name":"HCV","Type":"string",)"
    R"("default":"UNK"},{"Name":"HIV","Type":"string","default":"UNK"},{"Name":"Age",)"
    R"("Type":"string","required":"true"}],"OutputSpellFields":[{"Name":"Id","Type":"string"},)"
    R"({"Name":"Errors","Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id",)"
    R"("Type":"string"},{"Name":"Errors","Type":"errorarray"},{"Name":"HRG","Type":"string"}]}]}})";

// After an Initialise that did not succeed: only the fixed fields.
const std::string kUninitialisedSchemaTail =
    kRenalSchemaHead +
    R"(],"OutputSpellFields":[{"Name":"Id","Type":"string"},{"Name":"Errors",)"
    R"("Type":"errorarray"}],"OutputEpisodeFields":[{"Name":"Id","Type":"string"},)"
    R"({"Name":"Errors","Type":"errorarray"}]}]}})";

// The size test has to come first: with a tail longer than the text the unsigned subtraction would
// wrap round, and compare would throw for a start beyond the end. An empty tail matches any text.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(RenalPreparation, SecondPreparationOnTheSameDataListsEveryFieldOnce) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData data(RenalFiles());
  const bool first = plugin.prepare(data.folder().c_str());
  // The second result is compared with the first, not with true, because other modes may fail on
  // this data both times.
  EXPECT_EQ(plugin.prepare(data.folder().c_str()), first);
  // The tail spans the whole NRD object, so a field listed twice anywhere in it would break the
  // match.
  EXPECT_TRUE(EndsWith(plugin.Schema(), kRenalSchemaTail)) << plugin.Schema();
  EXPECT_EQ(plugin.Process(RenalRequest(kEpisode)), kGrouped);
}

TEST(RenalPreparation, FailedLoadLeavesNoModeUntilALoadSucceeds) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData good(RenalFiles());
  // A trigger naming a rule that does not exist stops the load after the lists and
  // rules were replaced.
  FixtureData stopped(RenalFiles(
      {{"TriggerAndRulesToHrg.csv",
        std::string(kRenalTriggers) + "Renal,RenalMod,HD,NoSuchRule,LE05A,,Always,\n"}}));
  // The slash at the end matters: the plug-in refuses a folder name without one, and this case is
  // meant to fail because the folder does not exist.
  const std::string missingFolder = good.folder() + "no-such-folder/";
  for (const std::string& failing : {missingFolder, stopped.folder()}) {
    SCOPED_TRACE(failing);
    plugin.prepare(good.folder().c_str());
    // Proves that there is a working mode to lose; without it the check after the failure could
    // pass for the wrong reason.
    ASSERT_EQ(plugin.Process(RenalRequest(kEpisode)), kGrouped);
    EXPECT_FALSE(plugin.prepare(failing.c_str()));
    EXPECT_EQ(plugin.Process(RenalRequest(kEpisode)), kUnknownMode);
  }
  // The same plug-in object must recover once good data is loaded again.
  plugin.prepare(good.folder().c_str());
  EXPECT_EQ(plugin.Process(RenalRequest(kEpisode)), kGrouped);
}

// One data set that loads but leaves the mode incomplete. The text replaces the whole file, and
// the file name must be one that RenalFiles uses, as any other name would add a file and leave the
// good one in place.
struct BrokenDataCase {
  const char* name;
  const char* file;
  std::string text;
};

TEST(RenalPreparation, ModeMissingItsTablesDoesNotGroupWithEarlierOnes) {
  const BrokenDataCase cases[] = {
      {"no renal grouping", "TriggerAndRulesToHrg.csv",
       "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
       "Other,RenalMod,HD,Always,LE01A,,Always,\n"},
      {"renal grouping without the modality field", "TriggerAndRulesToHrg.csv",
       "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
       "Renal,RenalSite,HOSP,Always,LE01A,,Always,\n"},
      {"no site qualifier list", "Lists.csv",
       "Approach,Y001,1\nHome,HOME,1\nPositive,POS,1\n"
       "Elderly,70,1\n"},
  };
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData good(RenalFiles());
  for (const BrokenDataCase& c : cases) {
    SCOPED_TRACE(c.name);
    plugin.prepare(good.folder().c_str());
    ASSERT_EQ(plugin.Process(RenalRequest(kEpisode)), kGrouped);
    // Everything but the one replaced file stays as in the good data, so a failure of the mode
    // comes from that file.
    FixtureData broken(RenalFiles({{c.file, c.text}}));
    EXPECT_FALSE(plugin.prepare(broken.folder().c_str()));
    EXPECT_EQ(plugin.Process(RenalRequest(kEpisode)), kNotInitialised);
    // The schema must shrink as well: the fields listed after the good preparation may not survive
    // the failed one.
    EXPECT_TRUE(EndsWith(plugin.Schema(), kUninitialisedSchemaTail)) << plugin.Schema();
  }
  plugin.prepare(good.folder().c_str());
  EXPECT_EQ(plugin.Process(RenalRequest(kEpisode)), kGrouped);
}

// Each table, field, list and validation list that the renal mode looks up, taken out of
// the fixture in turn: the preparation fails and names what is missing.
TEST(RenalPreparation, EachMissingLookupIsNamed) {
  // The comma in each prefix ends the list name, so that no list with a longer name is cut as
  // well. Three fields share RenalBBV, so its loss is reported three times, in the order HCV, HBV,
  // HIV. The trigger cases write their own file, since every row of the fixture's table begins
  // with "Renal,RenalMod" and no prefix could remove the field but keep the table.
  const MissingLookup cases[] = {
      {"ValidationLists.csv", WithoutLines(kRenalValidationLists, "Age,"),
       "NRD: no validation list Age for the field Age"},
      {"ValidationLists.csv", WithoutLines(kRenalValidationLists, "RenalMod,"),
       "NRD: no validation list RenalMod for the field RenalMod"},
      {"ValidationLists.csv", WithoutLines(kRenalValidationLists, "RenalSite,"),
       "NRD: no validation list RenalSite for the field RenalSite"},
      {"ValidationLists.csv", WithoutLines(kRenalValidationLists, "RenalAccess,"),
       "NRD: no validation list RenalAccess for the field RenalAccess"},
      {"ValidationLists.csv", WithoutLines(kRenalValidationLists, "RenalBBV,"),
       "NRD: no validation list RenalBBV for the field HCV; NRD: no validation list RenalBBV "
       "for the field HBV; NRD: no validation list RenalBBV for the field HIV"},
      {"Lists.csv", WithoutLines(kRenalLists, "Approach,"), "NRD: no list Approach"},
      {"Lists.csv", WithoutLines(kRenalLists, "Site,"), "NRD: no list Site"},
      {"TriggerAndRulesToHrg.csv",
       std::string("Header\nRenal,RenalSite,HOME,Always,LE01A,,Always,\n"),
       "NRD: the trigger table Renal has no field RenalMod"},
      {"TriggerAndRulesToHrg.csv", std::string("Header\nOther,RenalMod,HD,Always,LE01A,,Always,\n"),
       "NRD: no trigger table Renal"},
  };
  const Exchange notInitialised[] = {{RenalRequest(kEpisode), kNotInitialised}};
  // The function passed here puts one changed file into the otherwise complete set. The last two
  // arguments are the complete data and the grouped answer that belongs to it.
  ExpectEachMissingLookupNamed("NRD", cases,
                               [](const FixtureFiles& file) { return RenalFiles(file); },
                               RenalFiles(), notInitialised, {RenalRequest(kEpisode), kGrouped});
}

}  // namespace
}  // namespace grouper::testing
