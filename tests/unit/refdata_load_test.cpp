// Loading the reference data as a whole: which files must be there, how a load error
// stops the load, loading again, and damaged or foreign files.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::CompleteFiles;
using testing::FixtureData;
using testing::FixtureFiles;

// Loads whole sets of six files into ReferenceData and checks the return value, the failure text
// and the tables. The files are read in a fixed order, from validation lists and lists through
// rules, triggers and combinations to code texts, and later files name entries of earlier ones.
// Two failures differ: a file that cannot be opened is noted and the reading goes on, whereas a
// name that an earlier table lacks stops the load. Many tests change one file of a full set and
// look at which tables remain.
constexpr const char* kTriggerHeader = "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n";

// A small data set with something in every table.
FixtureFiles FullFiles() {
  // R1 names L1, R2 names L2, the trigger row names R1 and T, and the combination names R2. The 4
  // list rows and 3 rules are counted in the failure texts expected further down, so a row added
  // here changes those too.
  return {
      {"ValidationLists.csv", "SEX,1\nSEX,2\n"},
      {"Lists.csv", "Approach,Y1,1\nSite,Z1,1\nL1,A01,1\nL2,B01,2\n"},
      {"RuleDefs.csv",
       "T,True,,,,,\nR1,DataItemInList,Diagnosis,1,1,,L1\nR2,DataItemInList,SEX,,,,L2\n"},
      {"TriggerAndRulesToHrg.csv", std::string(kTriggerHeader) + "Core1,ICD,A01,R1,AA01A,,T,\n"},
      {"Combination.csv", "Key,Rule,Result\nP01,R2,P02\n"},
      {"Code.csv", "HRG6,,UZ01Z,Invalid\n"},
  };
}

// Works on its own copy of the set, and a text already under the name is replaced, not added to.
FixtureFiles With(FixtureFiles files, const std::string& name, const std::string& text) {
  files[name] = text;
  return files;
}

// This is not the opposite of AllTablesFilled: after a load that stopped half-way both are false.
bool AllTablesEmpty(const ReferenceData& data) {
  return data.validationLists().empty() && data.lists().empty() && data.rules().empty() &&
         data.triggers().empty() && data.combinations().empty() && data.codeTexts().empty();
}

bool AllTablesFilled(const ReferenceData& data) {
  return !data.validationLists().empty() && !data.lists().empty() && !data.rules().empty() &&
         !data.triggers().empty() && !data.combinations().empty() && !data.codeTexts().empty();
}

TEST(ReferenceDataLoadTest, FillsEveryTableFromTheSixFiles) {
  FixtureData fixture(FullFiles());
  ReferenceData data;
  ASSERT_TRUE(data.Load(fixture.folder())) << data.lastFailure();
  EXPECT_EQ(data.lastFailure(), "");
  EXPECT_TRUE(AllTablesFilled(data));
}

TEST(ReferenceDataLoadTest, EmptyFilesLoadIntoEmptyTables) {
  FixtureData fixture(CompleteFiles({}));
  ReferenceData data;
  // A file of 0 bytes can be opened and simply has no rows, which Load does not count as a
  // failure.
  EXPECT_TRUE(data.Load(fixture.folder())) << data.lastFailure();
  EXPECT_TRUE(AllTablesEmpty(data));
}

TEST(ReferenceDataLoadTest, AMissingFileFailsTheLoadButTheOthersAreRead) {
  FixtureFiles files = FullFiles();
  files.erase("Code.csv");
  FixtureData fixture(files);
  ReferenceData data;
  EXPECT_FALSE(data.Load(fixture.folder()));
  // The whole text is compared, so the absent file must be the only one named.
  EXPECT_EQ(data.lastFailure(), "Cannot open " + fixture.folder() + "Code.csv.enc");
  EXPECT_FALSE(data.lists().empty());
  EXPECT_FALSE(data.combinations().empty());
  EXPECT_TRUE(data.codeTexts().empty());
}

TEST(ReferenceDataLoadTest, AnEmptyFolderNamesAllSixFiles) {
  FixtureData fixture({});
  ReferenceData data;
  EXPECT_FALSE(data.Load(fixture.folder()));
  // A file that cannot be opened does not keep the load from trying the rest, so one failure text
  // names all six.
  for (const char* name : {"ValidationLists.csv.enc", "Lists.csv.enc", "RuleDefs.csv.enc",
                           "TriggerAndRulesToHrg.csv.enc", "Combination.csv.enc", "Code.csv.enc"}) {
    EXPECT_NE(data.lastFailure().find("Cannot open " + fixture.folder() + name), std::string::npos)
        << name;
  }
}

// The folder text is used as it stands: no separator is added before the file names.
TEST(ReferenceDataLoadTest, TheFolderTextIsJoinedToTheFileNamesAsItStands) {
  FixtureData fixture(FullFiles());
  std::string withoutSeparator = fixture.folder();
  // With the slash gone, the file names run on from the folder's own name and point to files
  // beside the folder.
  withoutSeparator.pop_back();
  ReferenceData data;
  EXPECT_FALSE(data.Load(withoutSeparator));
  EXPECT_NE(data.lastFailure().find("Cannot open " + withoutSeparator + "Lists.csv.enc"),
            std::string::npos);
  EXPECT_TRUE(AllTablesEmpty(data));

  // The same plain joining lets the folder text end in a file name prefix: old_ and Lists.csv.enc
  // meet as old_Lists.csv.enc.
  FixtureFiles prefixed;
  for (const auto& [name, text] : FullFiles()) prefixed["old_" + name] = text;
  FixtureData prefixedFixture(prefixed);
  EXPECT_TRUE(data.Load(prefixedFixture.folder() + "old_")) << data.lastFailure();
}

struct LoadErrorCase {
  const char* name;
  const char* file;  // replaced in the full data set
  std::string text;
  std::string failure;
  const char* stoppedIn;  // the enciphered file and row that the failure names
  std::string cause;      // what the file that lacks the name stored
};

// A load error stops the load at once: the files after it are not read, the tables
// already filled keep their content.
TEST(ReferenceDataLoadTest, ALoadErrorStopsTheLoadAndNamesWhatIsMissing) {
  // The header counts as a row, so the trigger and combination errors are at row 2, while the rule
  // file has no header and fails at row 1. In the last case X has 6 fields, so R1 behind it is
  // never stored. The error then appears in the trigger file, and the cause after the semicolon
  // points back to the rule file.
  const LoadErrorCase cases[] = {
      {"a rule naming a missing list", "RuleDefs.csv", "R1,DataItemInList,Diagnosis,1,1,,NoList\n",
       "InputRules - Rule list missing from list database: \"NoList\" in ",
       "RuleDefs.csv.enc row 1", "Lists.csv.enc stored 4 rows"},
      {"a trigger naming a missing candidate rule", "TriggerAndRulesToHrg.csv",
       std::string(kTriggerHeader) + "Core1,ICD,A01,NoRule,AA01A,,T,\n",
       "ImportTriggers  - Rule missing from table: \"NoRule\" in ",
       "TriggerAndRulesToHrg.csv.enc row 2", "RuleDefs.csv.enc stored 3 rows"},
      {"a trigger naming a missing trigger rule", "TriggerAndRulesToHrg.csv",
       std::string(kTriggerHeader) + "Core1,ICD,A01,R1,AA01A,,NoRule,\n",
       "ImportTriggers  - Trigger rule missing from table: \"NoRule\" in ",
       "TriggerAndRulesToHrg.csv.enc row 2", "RuleDefs.csv.enc stored 3 rows"},
      {"a combination naming a missing rule", "Combination.csv",
       "Key,Rule,Result\nP01,NoRule,P02\n",
       "ImportCombination - Rule missing from table: \"NoRule\" in ", "Combination.csv.enc row 2",
       "RuleDefs.csv.enc stored 3 rows"},
      {"a trigger naming a rule after a short row of the rule file", "RuleDefs.csv",
       "T,True,,,,,\nX,True,,,,\nR1,True,,,,,\n",
       "ImportTriggers  - Rule missing from table: \"R1\" in ",
       "TriggerAndRulesToHrg.csv.enc row 2",
       "RuleDefs.csv.enc stored 1 row; reading stops at row 2, which has 6 fields where 7 are "
       "expected: it and the 1 row after it are not read"},
  };
  for (const LoadErrorCase& test : cases) {
    SCOPED_TRACE(test.name);
    FixtureData fixture(With(FullFiles(), test.file, test.text));
    ReferenceData data;
    EXPECT_FALSE(data.Load(fixture.folder()));
    EXPECT_EQ(data.lastFailure(),
              test.failure + fixture.folder() + test.stoppedIn + "; " + test.cause);
    // The lists are read before the rule, trigger and combination files that fail here, so they
    // stay filled.
    EXPECT_FALSE(data.lists().empty());
    EXPECT_TRUE(data.codeTexts().empty()) << "the code file comes after the error";
  }
}

TEST(ReferenceDataLoadTest, LoadingTwiceGivesTheSameTables) {
  FixtureData fixture(FullFiles());
  ReferenceData data;
  ASSERT_TRUE(data.Load(fixture.folder()));
  const std::size_t lists = data.lists().size();
  const std::size_t rules = data.rules().size();
  ASSERT_TRUE(data.Load(fixture.folder()));
  EXPECT_EQ(data.lists().size(), lists);
  EXPECT_EQ(data.rules().size(), rules);
  EXPECT_EQ(data.validationLists().at("SEX").size(), 2u);
  // A key holds a list of candidates, so a load that added to the old table would leave 2 here.
  EXPECT_EQ(data.combinations().at("P01").size(), 1u);
  EXPECT_EQ(data.FindTriggerTable("Core1", "ICD")->at("A01").size(), 1u);
  // The group must refer to rule T as the second load stored it, since the rule table is built
  // anew.
  EXPECT_EQ(data.FindTriggerTable("Core1", "ICD")->at("A01")[0].triggerRule, data.FindRule("T"));
}

TEST(ReferenceDataLoadTest, ALaterLoadForgetsWhatItsFilesNoLongerHold) {
  FixtureData first(FullFiles());
  // Without L2 the rule R2 has no list. The load stops in RuleDefs.csv, after the new lists have
  // already been read.
  FixtureData second(With(FullFiles(), "Lists.csv", "Approach,Y1,1\nSite,Z1,1\nL1,A01,1\n"));
  ReferenceData data;
  ASSERT_TRUE(data.Load(first.folder()));
  ASSERT_NE(data.FindList("L2"), nullptr);
  // The rule naming L2 now stops the load.
  EXPECT_FALSE(data.Load(second.folder()));
  EXPECT_EQ(data.FindList("L2"), nullptr);
}

// Tables whose files a load error leaves unread are emptied too, so that nothing keeps
// references into the rule table that was rebuilt.
TEST(ReferenceDataLoadTest, AStoppedLoadLeavesNoTableOfAnEarlierLoad) {
  FixtureData good(FullFiles());
  // The load stops at the first rule, so the trigger, combination and code files are not read and
  // their tables are empty only if Load clears them itself.
  FixtureData stopped(
      With(FullFiles(), "RuleDefs.csv", "R1,DataItemInList,Diagnosis,1,1,,NoList\n"));
  FixtureData empty({});
  ReferenceData data;
  ASSERT_TRUE(data.Load(good.folder()));
  EXPECT_FALSE(data.Load(stopped.folder()));
  EXPECT_TRUE(data.triggers().empty());
  EXPECT_TRUE(data.combinations().empty());
  EXPECT_TRUE(data.codeTexts().empty());
  // Fills the tables again, so that the load from the empty folder has something to clear.
  ASSERT_TRUE(data.Load(good.folder()));
  EXPECT_FALSE(data.Load(empty.folder()));
  EXPECT_TRUE(AllTablesEmpty(data));
}

TEST(ReferenceDataLoadTest, AFolderNameWithANulByteFails) {
  FixtureData fixture(FullFiles());
  ReferenceData data;
  // The part before the NUL is a real folder, and a C function given this path would see that part
  // alone. The count passed to std::string is what puts the zero byte in.
  const std::string folder = fixture.folder() + std::string(1, '\0') + "/";
  EXPECT_FALSE(data.Load(folder));
  EXPECT_EQ(data.lastFailure(), "The reference data folder name holds a NUL byte");
  EXPECT_TRUE(AllTablesEmpty(data));
}

TEST(ReferenceDataLoadTest, AFolderInPlaceOfAFileCannotBeOpened) {
  FixtureFiles files = FullFiles();
  files.erase("Lists.csv");
  // Left in place, the rules would name lists that were never stored and bring a load error of
  // their own.
  files.erase("RuleDefs.csv");
  files.erase("TriggerAndRulesToHrg.csv");
  files.erase("Combination.csv");
  FixtureData fixture(files);
  std::filesystem::create_directory(fixture.folder() + "Lists.csv.enc");
  ReferenceData data;
  EXPECT_FALSE(data.Load(fixture.folder()));
  // The removed files cannot be opened either, so the text is searched for this one path and not
  // compared whole.
  EXPECT_NE(data.lastFailure().find("Cannot open " + fixture.folder() + "Lists.csv.enc"),
            std::string::npos);
}

// Damaged or foreign files never crash or hang the load: they read as whatever rows their
// bytes make, and a row of the wrong shape ends each file.
TEST(ReferenceDataLoadTest, DamagedFilesLoadWithoutHarm) {
  FixtureData fixture(FullFiles());
  // The 42 bytes of list text are filled to 48, which makes six blocks.
  const std::string lists = fixture.ReadRaw("Lists.csv.enc");
  FixtureData otherKey(FullFiles(), "Q_1234abcdefgh");
  // A fixed seed gives the same bytes in each run, so a failure can be repeated. The 20000 bytes
  // are a multiple of 8, so the noise is read and not refused as a partial block.
  std::mt19937 random(12);
  std::string noise(20000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());

  struct Damage {
    const char* name;
    std::string listsFile;
    // This is an upper limit, not an exact count. The first block holds only the text Approach,
    // for example, so a cut after it leaves a single field and at most one list.
    std::size_t listsAtMost;  // lists that can survive
  };
  const Damage damages[] = {
      {"cut after the first block", lists.substr(0, 8), 1},
      {"cut inside a block", lists.substr(0, 13), 2},
      {"an empty file", "", 0},
      {"one stray byte after the blocks", lists + "x", 4},
      {"enciphered with another key", otherKey.ReadRaw("Lists.csv.enc"), 4},
      {"random bytes", noise, 1000},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // The fixture is shared by the cases, and each one overwrites the list file that the last one
    // left.
    fixture.WriteRaw("Lists.csv.enc", damage.listsFile);
    ReferenceData data;
    // The rules name L1 and L2, which a damaged list file lacks: a load error or a load.
    const bool loaded = data.Load(fixture.folder());
    if (!loaded) {
      EXPECT_NE(data.lastFailure().find("InputRules"), std::string::npos) << data.lastFailure();
    }
    EXPECT_LE(data.lists().size(), damage.listsAtMost);
  }
}

TEST(ReferenceDataLoadTest, AnotherKeyLeavesTheTablesWithoutTheRowsOfTheData) {
  FixtureData fixture(CompleteFiles({{"ValidationLists.csv", "SEX,1\nSEX,2\n"},
                                     {"Code.csv", "HRG6,,UZ01Z,Invalid\n"}}),
                      "Q_1234abcdefgh");
  ReferenceData data;
  // The result is ignored, since it depends on the rows that the wrong key happens to produce.
  data.Load(fixture.folder());
  // Looks for the real names and not for empty tables, because a garbled row with the right number
  // of fields may still be stored.
  EXPECT_EQ(data.validationLists().count("SEX"), 0u);
  EXPECT_EQ(data.codeTexts().count("UZ01Z"), 0u);
}

}  // namespace
}  // namespace grouper
