// The data tool: enciphering the way the plug-in reads, deciphering for inspection, and
// the check of a data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "DataCheck.h"
#include "DataFileCipher.h"
#include "refdata/DataKey.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::CompleteFiles;
using testing::FixtureData;

// Tests the data tool's functions in process and then the built command through the shell. The
// cipher tests take a text or a folder through enciphering and back, and compare sizes, texts and
// error messages. The check tests build a data folder with FixtureData, let CheckFolder write its
// report into a string and look for single lines in it, along with the verdict it returns. The
// command test sees exit codes only, as the output is thrown away.
struct CipherCase {
  const char* name;
  std::string plain;
  std::size_t size;        // of the enciphered text
  std::string deciphered;  // what decipher gives back
};

TEST(DataFileCipherTest, EndsTheTextWithALineFeedAndFillsTheLastBlockWithZeros) {
  // The line feed is added before the fill: the 8 bytes of AB,CD,EF become 9 and so take 16, while
  // AB,CDEF with its own line feed stays at 8. An empty text gets neither.
  const CipherCase cases[] = {
      {"an empty text stays empty", "", 0, ""},
      {"a line feed is added", "A,1", 8, "A,1\n"},
      {"a text ending in a line feed keeps it", "A,1\n", 8, "A,1\n"},
      {"a whole block gets a new block for its line feed", "AB,CD,EF", 16, "AB,CD,EF\n"},
      {"a whole block that ends in a line feed", "AB,CDEF\n", 8, "AB,CDEF\n"},
      {"zero bytes inside the text are kept", std::string("A\0B\n", 4), 8,
       std::string("A\0B\n", 4)},
  };
  for (const CipherCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string enciphered = datatool::EncipherText(test.plain, kDataKey);
    EXPECT_EQ(enciphered.size(), test.size);
    // Deciphering drops the zeros after the last line feed and keeps those inside the text, so the
    // fill does not come back.
    EXPECT_EQ(datatool::DecipherText(enciphered, kDataKey), test.deciphered);
  }
}

TEST(DataFileCipherTest, EnciphersAndDeciphersAWholeFolder) {
  FixtureData plain({});  // only used for its temporary folder
  const std::filesystem::path root = plain.folder();
  const auto in = root / "in";
  const auto enc = root / "enc";
  const auto out = root / "out";
  std::filesystem::create_directory(in);
  std::string error;
  // CompleteFiles adds the files not named here, because EncipherFolder fails when one is absent,
  // as the end of this test shows.
  for (const auto& [name, text] : CompleteFiles({{"Lists.csv", "L,A01,1\nL,A02,2\n"}})) {
    ASSERT_TRUE(datatool::WriteWholeFile((in / name).string(), text, error)) << error;
  }
  // The target folder does not exist yet, so the tool has to create it. One path ends in a
  // separator and the other does not, and both must work.
  ASSERT_TRUE(datatool::EncipherFolder(in.string(), enc.string() + "/", kDataKey, error)) << error;
  EXPECT_TRUE(std::filesystem::exists(enc / "Code.csv.enc"));
  ASSERT_TRUE(datatool::DecipherFolder(enc.string(), out.string(), kDataKey, error)) << error;
  std::string lists;
  ASSERT_TRUE(datatool::ReadWholeFile((out / "Lists.csv").string(), lists, error)) << error;
  EXPECT_EQ(lists, "L,A01,1\nL,A02,2\n");

  // The target still holds Code.csv.enc from the first run, and the error must name the absent
  // plain file all the same.
  std::filesystem::remove(in / "Code.csv");
  EXPECT_FALSE(datatool::EncipherFolder(in.string(), enc.string(), kDataKey, error));
  EXPECT_EQ(error, "cannot open " + (in / "Code.csv").string());
}

TEST(DataCheckTest, AddsASeparatorOnlyWhenTheFolderHasNone) {
  // The load puts the folder text and the file name together as they stand, so data without a
  // separator would lead to dataLists.csv.enc.
  EXPECT_EQ(datatool::WithTrailingSeparator("data"), "data/");
  EXPECT_EQ(datatool::WithTrailingSeparator("data/"), "data/");
  EXPECT_EQ(datatool::WithTrailingSeparator("/"), "/");
}

// Returns the report text and hands the verdict back through good, so that a test can print the
// whole report when a line is not found.
std::string CheckReport(const std::string& folder, bool& good) {
  std::ostringstream out;
  good = datatool::CheckFolder(folder, out);
  return out.str();
}

TEST(DataCheckTest, CountsTheRowsOfEachFileAndTheTables) {
  // The three list rows have 8 bytes each and fill 24 exactly; the 12 bytes of the rule row are
  // filled to 16. A01 stands in both L and M and counts twice among the codes.
  FixtureData fixture(CompleteFiles(
      {{"Lists.csv", "L,A01,1\nL,A02,2\nM,A01,1\n"}, {"RuleDefs.csv", "R,True,,,,,\n"}}));
  bool good = true;
  const std::string report = CheckReport(fixture.folder(), good);
  EXPECT_NE(report.find("  Lists.csv.enc: 24 bytes, 3 rows\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  RuleDefs.csv.enc: 16 bytes, 1 row\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  Code.csv.enc: 0 bytes, 0 rows\n"), std::string::npos) << report;
  // An empty table that a mode reads is damage; the code texts are read by none.
  EXPECT_NE(report.find("damaged: ValidationLists.csv.enc: 0 bytes, 0 rows; its table is empty, "
                        "and the modes read it\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("damaged: Code.csv.enc"), std::string::npos) << report;
  EXPECT_NE(report.find("  lists: 2 lists, 3 codes\n"), std::string::npos) << report;
  // So little data lacks what the modes look up.
  EXPECT_NE(report.find("\nmodes: "), std::string::npos) << report;
  EXPECT_NE(report.find("NRD: no validation list Age for the field Age; "), std::string::npos)
      << report;
  EXPECT_FALSE(good);
}

TEST(DataCheckTest, ReportsFilesThatDoNotReadToTheirEnd) {
  FixtureData fixture(CompleteFiles({{"Lists.csv", "L,A01,1\nL,A02\nL,A03,3\n"}}));
  // The second argument enciphers this fixture with a different key. Read with the usual key, its
  // 20 bytes of text in 24 turn into noise that already fails at row 1.
  FixtureData otherKey(CompleteFiles({{"Code.csv", "HRG6,,UZ01Z,Invalid\n"}}), "Q_1234abcdefgh");
  fixture.WriteRaw("Code.csv.enc", otherKey.ReadRaw("Code.csv.enc"));
  // The Combination file is empty here, so the three bytes added are its whole content and make no
  // block.
  fixture.WriteRaw("Combination.csv.enc", fixture.ReadRaw("Combination.csv.enc") + "xyz");
  std::filesystem::remove(fixture.folder() + "RuleDefs.csv.enc");
  bool good = true;
  const std::string report = CheckReport(fixture.folder(), good);
  EXPECT_FALSE(good);
  EXPECT_NE(report.find("  Lists.csv.enc: 24 bytes, 1 row; reading stops at row 2, which has 2 "
                        "fields where 3 are expected: it and the 1 row after it are not read\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("  RuleDefs.csv.enc: cannot be opened\n"), std::string::npos) << report;
  // The search stops before the field count, which depends on what the wrong key makes of the
  // bytes.
  EXPECT_NE(report.find("  Code.csv.enc: 24 bytes, 0 rows; reading stops at row 1"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("(is the file enciphered with another key?)"), std::string::npos) << report;
  EXPECT_NE(report.find("  Combination.csv.enc: 3 bytes, not a whole number of 8-byte blocks: "
                        "the file may be truncated, and it is not read\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("loading: Cannot open " + fixture.folder() + "RuleDefs.csv.enc"),
            std::string::npos)
      << report;
}

// Data that loads and initialises every mode but never read some of its rows.
TEST(DataCheckTest, CallsDataWithUnreadRowsDamagedThoughEveryModeInitialises) {
  testing::FixtureFiles files = testing::SampleFiles();
  // This is a reference into the map, so the rows have to be counted before Code.csv is changed
  // below. Counted later, the added row would be included.
  const std::string& codes = files["Code.csv"];
  const std::string rowsAfter = std::to_string(std::count(codes.begin(), codes.end(), '\n'));
  // A first row of 1 field where 4 are expected ends the file at once, so none of the code texts
  // is stored. No mode reads them, which is why the modes still initialise.
  files["Code.csv"] = "HRG6\n" + files["Code.csv"];
  FixtureData fixture(files);
  bool good = true;
  const std::string report = CheckReport(fixture.folder(), good);
  EXPECT_FALSE(good);
  EXPECT_NE(report.find("\ndamaged: Code.csv.enc: "), std::string::npos) << report;
  EXPECT_NE(report.find(" bytes, 0 rows; reading stops at row 1, which has 1 field where 4 are "
                        "expected: it and the " +
                        rowsAfter + " rows after it are not read"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("modes: every mode initialises\n"), std::string::npos) << report;

  FixtureData sample(testing::SampleFiles());
  // good is still false from the damaged data, so the check after this one shows the verdict
  // turning.
  EXPECT_EQ(CheckReport(sample.folder(), good).find("damaged"), std::string::npos);
  EXPECT_TRUE(good);
}

// The command itself, when it has been built beside the tests.
TEST(DataToolCommandTest, AnswersWithExitCodes) {
  const std::filesystem::path tool =
      std::filesystem::path(GROUPER_BINARY_DIR) / "bin" / "grouper-data";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "grouper-data is not built";
  FixtureData fixture({});
  const std::filesystem::path root = fixture.folder();
  const auto plain = root / "plain";
  std::filesystem::create_directory(plain);
  std::string error;
  for (const auto& [name, text] : CompleteFiles({})) {
    ASSERT_TRUE(datatool::WriteWholeFile((plain / name).string(), text, error)) << error;
  }
  // Only the tool's own path is quoted here, so callers quote the paths they pass. std::system
  // returns a wait status and not the exit code itself, which is why WEXITSTATUS takes the code
  // out of it.
  auto run = [&](const std::string& arguments) {
    std::string command = "\"";
    command += tool.string();
    command += "\" ";
    command += arguments;
    command += " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(command.c_str()));
  };
  // The codes checked below are 0 for success, 1 for work that failed or found damage, and 2 for a
  // command line that cannot be carried out.
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(run("check --help"), 0);  // help, not a folder named --help
  EXPECT_EQ(run("encipher -h"), 0);
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("shuffle a b"), 2);
  EXPECT_EQ(run("check"), 2);
  EXPECT_EQ(run("encipher \"" + plain.string() + "\" \"" + (root / "enc").string() + "\""), 0);
  EXPECT_TRUE(std::filesystem::exists(root / "enc" / "Lists.csv.enc"));
  // Both arguments are present, so a source folder that does not exist counts as failed work and
  // not as wrong usage.
  EXPECT_EQ(run("encipher \"" + (root / "none").string() + "\" \"" + (root / "x").string() + "\""),
            1);
  EXPECT_EQ(run("check \"" + (root / "enc").string() + "\""), 1);  // no mode finds its lists
}

}  // namespace
}  // namespace grouper
