// Data that opens and splits into rows but is not what was enciphered: rows holding bytes
// that are no text (a wrong key, a flipped byte), a last row cut short, an emptied file.
// The load still returns what it read; the report calls the data damaged and says where.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "refdata/Blowfish.h"
#include "refdata/DataKey.h"
#include "refdata/ReferenceData.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::CompleteFiles;
using testing::FixtureData;
using testing::FixtureFiles;
using testing::SampleFiles;

// Which rows of a list file hold bytes that are no text: UTF-8 text, tabs and carriage
// returns are text; control bytes, DEL and every byte outside well-formed UTF-8 are not.
TEST(NonTextRowsTest, OnlyPrintableTextUtf8AndTheSeparatorsAreText) {
  const std::string longRow = "L1," + std::string(4092, 'x') + "\xC3\xA9,1\n";  // é spans chunks
  const struct {
    const char* name;
    std::string lists;
    std::size_t nonTextRows, firstNonTextRow;
  } cases[] = {
      {"ASCII", "L1,A01,1\nL1,A02,2\n", 0, 0},
      {"UTF-8 of two, three and four bytes",
       "L1,Caf\xC3\xA9,1\nL1,\xE2\x82\xAC,2\nL1,\xF0\x9F\x98\x80,3\nL1,\xEF\xBF\xBD,4\n", 0, 0},
      {"a tab, a carriage return and quotes", "L1,\"A,\tB\",1\r\nL1,\"\"C,2\n", 0, 0},
      {"a sequence across a chunk boundary", longRow + "L1,B,2\n", 0, 0},
      {"a control byte", "L1,A01,1\nL1,A\x01,2\n", 1, 2},
      {"DEL and a lone high byte", "L1,A\x7F,1\nL1,A02,2\nL1,Caf\xE9,3\n", 2, 1},
      {"a NUL", std::string("L1,A\0B,1\n", 9), 1, 1},
      {"a sequence cut by a comma", "L1,A\xC3,1\n", 1, 1},
      {"a sequence cut by the line feed", "L1,A01,\xE2\x82\nL1,A02,2\n", 1, 1},
      {"an overlong form", "L1,\xC0\xAF,1\n", 1, 1},
      {"a surrogate", "L1,A02,2\nL1,\xED\xA0\x80,1\n", 1, 2},
      {"past U+10FFFF", "L1,\xF4\x90\x80\x80,1\n", 1, 1},
      {"a stray continuation byte", "L1,A02,2\nL1,A03,3\nL1,\x80,1\n", 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureData fixture(CompleteFiles({{"Lists.csv", c.lists}}));
    ReferenceData data;
    data.Load(fixture.folder());
    const FileReport& report = data.report().files[kListsFile];
    EXPECT_EQ(report.nonTextRows, c.nonTextRows);
    EXPECT_EQ(report.firstNonTextRow, c.firstNonTextRow);
    EXPECT_TRUE(report.end == ReadEnd::kFillRow || report.end == ReadEnd::kEndOfData)
        << "the rows are all read, as before";
  }
}

TEST(NonTextRowsTest, AHeaderLineIsRowOne) {
  FixtureData fixture(CompleteFiles({{"Combination.csv", "Key\x02,Rule,Result\nP01,T,P02\n"},
                                     {"RuleDefs.csv", "T,True,,,,,\n"}}));
  ReferenceData data;
  EXPECT_TRUE(data.Load(fixture.folder())) << data.lastFailure();
  const FileReport& report = data.report().files[kCombinationFile];
  EXPECT_EQ(report.nonTextRows, 1u);
  EXPECT_EQ(report.firstNonTextRow, 1u);
  EXPECT_EQ(report.rows, 1u);
}

// The damage of the probes, each on the sample data: the load goes on (some even
// prepare), but the report calls the data damaged and names the file.
TEST(ContentDamageTest, EachKindOfDamageIsNamedWithItsFile) {
  const FixtureData sample(SampleFiles());
  const std::string lists = sample.ReadRaw("Lists.csv.enc");
  const auto flipped = [&] {
    std::string bytes = lists;
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    return bytes;
  }();
  const struct {
    const char* name;
    const char* file;
    std::string bytes;   // the file's new content
    const char* defect;  // the start of the defect that names it
  } cases[] = {
      {"an emptied combination file", "Combination.csv.enc", "",
       "Combination.csv.enc: 0 bytes, 0 rows; its table is empty, and the modes read it"},
      {"one byte flipped in the middle of the lists", "Lists.csv.enc", flipped,
       "Lists.csv.enc: row 207 holds bytes that are neither text nor field separators (is the "
       "file damaged, or enciphered with another key?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureData fixture(SampleFiles());
    fixture.WriteRaw(c.file, c.bytes);
    ReferenceData data;
    EXPECT_TRUE(data.Load(fixture.folder())) << data.lastFailure();
    const std::vector<std::string> defects = data.report().Defects();
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_EQ(defects.front(), c.defect);
  }
}

// Whichever file is enciphered under another key, the data is damaged (or does not load
// at all), and what the report says names that file.
TEST(ContentDamageTest, AFileEncipheredUnderAnotherKeyIsDamaged) {
  const FixtureData otherKey(SampleFiles(), "not the data key");
  for (const ReferenceFile& file : kReferenceFiles) {
    SCOPED_TRACE(file.name);
    FixtureData fixture(SampleFiles());
    const std::string name(file.name);
    fixture.WriteRaw(name, otherKey.ReadRaw(name));
    ReferenceData data;
    const bool loaded = data.Load(fixture.folder());
    const std::vector<std::string> defects = data.report().Defects();
    ASSERT_FALSE(defects.empty());
    EXPECT_EQ(defects.front().rfind(name + ": ", 0), 0u) << defects.front();
    if (!loaded) {
      EXPECT_NE(data.lastFailure().find(name), std::string::npos) << data.lastFailure();
    }
  }
}

// A file cut on a block boundary inside its last field still gives a row of the right
// shape, which is read as before; the report says the file may have been cut short.
TEST(ContentDamageTest, ALastRowWithoutItsLineFeedIsCutShort) {
  FixtureData fixture(CompleteFiles({{"Lists.csv", "L1,A01,1\nL1,A,22222\n"}}));
  const std::string whole = fixture.ReadRaw("Lists.csv.enc");
  fixture.WriteRaw("Lists.csv.enc", whole.substr(0, 2 * Blowfish::kBlockSize));  // "...L1,A,22"
  ReferenceData data;
  data.Load(fixture.folder());
  const FileReport& report = data.report().files[kListsFile];
  EXPECT_EQ(report.rows, 2u);
  EXPECT_EQ(report.cutRow, 2u);
  ASSERT_NE(data.FindList("L1"), nullptr);
  const std::vector<std::string> defects = data.report().Defects();
  EXPECT_NE(std::find(defects.begin(), defects.end(),
                      "Lists.csv.enc: its last row, row 2, has no line feed: the file may have "
                      "been cut short"),
            defects.end());

  FixtureData whole2(CompleteFiles({{"Lists.csv", "L1,A01,1\nL1,A,22222\n"}}));
  ReferenceData sound;
  sound.Load(whole2.folder());
  EXPECT_EQ(sound.report().files[kListsFile].cutRow, 0u) << "the tool ends every row";
}

}  // namespace
}  // namespace grouper
