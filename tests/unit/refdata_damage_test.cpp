// What the reader and the load make of data that is not what it should be: paths that are
// not regular files, files that are not whole cipher blocks, rows past the length bound,
// data bytes in messages, and the load report's account of where each file's reading
// ended.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "plugin/LoadReportJson.h"
#include "refdata/Blowfish.h"
#include "refdata/DataKey.h"
#include "refdata/DataPath.h"
#include "refdata/EncryptedCsvReader.h"
#include "refdata/LoadReport.h"
#include "refdata/PrintableText.h"
#include "refdata/ReferenceData.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::CompleteFiles;
using testing::FixtureData;
using testing::FixtureFiles;

// Writes small enciphered data files into temporary folders, some of them damaged on purpose, and
// checks how reading them ends. The first tests drive EncryptedCsvReader directly: Open gives the
// failure and the path kind, then NextRow hands out rows until it returns 0. The later ones go
// through ReferenceData::Load and compare its report as fields, as the sentence from DescribeFile,
// as the list from Defects and as JSON. Expected byte counts follow from the cipher's 8-byte
// blocks, since the enciphered text is filled with zeros to a whole block.
constexpr std::size_t kBound = EncryptedCsvReader::kMaxRowBytes;

TEST(DataPathTest, OnlyARegularFileOfWholeBlocksIsOpened) {
  FixtureData fixture({{"Good.csv", "a,b\n"}});
  const std::string folder = fixture.folder();
  // Seven bytes are one short of a cipher block, so the path is a regular file and yet Open
  // refuses it.
  fixture.WriteRaw("Short.csv.enc", "1234567");
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
  // here does. A reader that opened the path before looking at its type could hang the test.
  ASSERT_EQ(mkfifo((folder + "Fifo.csv.enc").c_str(), 0600), 0);
  std::filesystem::create_directory(folder + "Folder.csv.enc");
  // A link to /dev/null gives a device path without the rights that making a device node needs.
  std::filesystem::create_symlink("/dev/null", folder + "Device.csv.enc");
  std::filesystem::create_symlink(folder + "Good.csv.enc", folder + "Link.csv.enc");
  using Failure = EncryptedCsvReader::OpenFailure;
  const struct {
    const char* file;
    Failure failure;
    PathKind kind;
  } cases[] = {
      {"Good.csv.enc", Failure::kNone, PathKind::kRegularFile},
      {"Link.csv.enc", Failure::kNone, PathKind::kRegularFile},  // links are followed
      {"Missing.csv.enc", Failure::kCannotOpen, PathKind::kMissing},
      {"Short.csv.enc", Failure::kPartialBlock, PathKind::kRegularFile},
      {"Fifo.csv.enc", Failure::kNotARegularFile, PathKind::kFifo},  // never blocks
      {"Folder.csv.enc", Failure::kNotARegularFile, PathKind::kFolder},
      {"Device.csv.enc", Failure::kNotARegularFile, PathKind::kDevice},
  };
  // One reader serves all the cases, so each Open has to replace the failure and path kind that
  // the last one left.
  EncryptedCsvReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(reader.Open(folder + c.file, kDataKey, kPlainCsv), c.failure == Failure::kNone);
    EXPECT_EQ(reader.Failure(), c.failure);
    EXPECT_EQ(reader.Path().kind, c.kind);
    // The row behind Link.csv.enc was never fetched, so a reader that kept its old file after a
    // failed Open would hand that row out here.
    if (c.failure != Failure::kNone) {
      EXPECT_EQ(reader.NextRow(), 0u);
    }
  }
  EXPECT_EQ(NotARegularFile(PathKind::kFifo), "it is a FIFO, not a regular file");
  EXPECT_EQ(NotARegularFile(PathKind::kDevice), "it is a device, not a regular file");
  EXPECT_EQ(NotARegularFile(PathKind::kFolder), "it is a folder, not a regular file");
}

// `plain` enciphered as it stands, with zero bytes up to a whole block and no line feed
// added, so that a test controls exactly how the text ends.
std::string EncipherAsIs(std::string plain) {
  // Rounds the size up to a multiple of 8: 9 bytes become (9 + 7) / 8 * 8 = 16, while 8 stay 8 and
  // an empty text stays empty.
  plain.resize((plain.size() + 7) / 8 * 8, '\0');
  // The cipher works in place and counts blocks, not bytes.
  Blowfish(kDataKey).EncipherBlocks(reinterpret_cast<uint8_t*>(plain.data()), plain.size() / 8);
  return plain;
}

// Rows up to the bound are read whole, across many chunks; one byte more ends the data
// for good, whether a line feed or the end of the file closes the row.
TEST(EncryptedCsvReaderBoundTest, RowsPastTheBoundEndTheData) {
  // The line feed that closes a row does not count towards the bound, but the separators and all
  // the fields do. With an even bound the last case has kBound / 2 + 1 commas and kBound / 2
  // letters, one byte too many, although its longest field is only half the bound.
  const struct {
    const char* name;
    std::string plain;
    std::size_t fieldBytes;  // of the first row's last field; 0 when it is refused
  } cases[] = {
      {"a row of exactly the bound", std::string(kBound, 'x') + "\nnext\n", kBound},
      {"a row one byte over", std::string(kBound + 1, 'x') + "\nnext\n", 0},
      {"a last row of exactly the bound", std::string(kBound, 'x'), kBound},
      {"a last row one byte over", std::string(kBound + 1, 'x'), 0},
      {"a quoted field over the bound", "a,\"" + std::string(kBound, ',') + "\"\n", 0},
      {"many fields over the bound",
       std::string(kBound / 2 + 1, ',') + std::string(kBound / 2, 'y') + "\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureData fixture({});
    fixture.WriteRaw("Data.csv.enc", EncipherAsIs(c.plain));
    EncryptedCsvReader reader;
    ASSERT_TRUE(reader.Open(fixture.folder() + "Data.csv.enc", kDataKey, kPlainCsv));
    // NextRow returns 0 for a refused row just as it does at the end of the data, so RowTooLong is
    // what tells the two apart.
    const std::size_t fields = reader.NextRow();
    if (c.fieldBytes == 0) {
      EXPECT_EQ(fields, 0u);
      EXPECT_TRUE(reader.RowTooLong());
      EXPECT_EQ(reader.NextRow(), 0u) << "nothing after it is read";
    } else {
      ASSERT_EQ(fields, 1u);
      EXPECT_EQ(reader.Fields()[0].size(), c.fieldBytes);
      EXPECT_FALSE(reader.RowTooLong());
    }
  }
}

TEST(PrintableTextTest, SpellsOutEveryByteThatIsNotPrintable) {
  // The space and ~ pass, while 0x1F and 0x7F, the bytes just outside that range, become \x and
  // two upper-case hex digits. A backslash is doubled, so the characters \x00 in the data cannot
  // be taken for an escaped zero byte.
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"Plain text, 123!~", "Plain text, 123!~"},
      {std::string("A\0B", 3), "A\\x00B"},
      {"\x01\x1F\x7F\x80\xFF", "\\x01\\x1F\\x7F\\x80\\xFF"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"back\\slash", "back\\\\slash"},
      {"\xC3\xA9", "\\xC3\\xA9"},  // UTF-8 too: the data's bytes, not its characters
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.bytes), c.text);
}

// The files depend on each other: rule R1 names list L1, the trigger row names R1 and T, and the
// combination names R1. A test that replaces one file must keep the names the others use, or the
// load stops.
FixtureFiles GoodFiles() {
  return {
      {"ValidationLists.csv", "SEX,1\nSEX,2\n"},
      {"Lists.csv", "L1,A01,1\nL1,A02,2\nL2,B01,3\n"},
      {"RuleDefs.csv", "T,True,,,,,\nR1,DataItemInList,Diagnosis,1,1,,L1\n"},
      {"TriggerAndRulesToHrg.csv",
       "Grouping,Field,Value,Rule,HRG,Text,Trigger,Error\n"
       "Core1,ICD,A01,R1,AA01A,,T,\n"},
      {"Combination.csv", "Key,Rule,Result\nP01,R1,P02\n"},
      {"Code.csv", "HRG6,,UZ01Z,Invalid\n"},
  };
}

// Takes the files by value, so the caller's set is not changed. A text already stored under the
// name is replaced.
FixtureFiles With(FixtureFiles files, const std::string& name, const std::string& text) {
  files[name] = text;
  return files;
}

// Where the reading of each file ended, and what the report says of it.
TEST(LoadReportTest, SaysWhereAndWhyEachFileEnded) {
  // Length alone decides between the two normal ends: the 27 bytes of the good list text leave 5
  // zero bytes to fill, whereas the 9 + 7 = 16 bytes of the second case fill two blocks exactly.
  const struct {
    const char* name;
    FixtureFiles files;
    ReferenceFileIndex file;
    ReadEnd end;
    // rows leaves out the header but endRow counts it. In the Combination case the header is row
    // 1, P01 is the one row stored, P03 stops the reading at row 3 and P04 is the 1 row after it.
    // The zero fill is not counted in rowsAfter.
    std::size_t rows, endRow, endFields, rowsAfter;
    const char* text;  // DescribeFile without the byte count
  } cases[] = {
      {"the fill of the last block", GoodFiles(), kListsFile, ReadEnd::kFillRow, 3, 0, 0, 0,
       "3 rows"},
      {"a text of whole blocks", With(GoodFiles(), "Lists.csv", "L1,A01,1\nL1,A,2\n"), kListsFile,
       ReadEnd::kEndOfData, 2, 0, 0, 0, "2 rows"},
      {"a short row with rows after it",
       With(GoodFiles(), "Lists.csv", "L1,A01,1\nL1,A02\nL1,A03,3\nL2,B01,3\n"), kListsFile,
       ReadEnd::kWrongFieldCount, 1, 2, 2, 2,
       "1 row; reading stops at row 2, which has 2 fields where 3 are expected: it and the 2 rows "
       "after it are not read"},
      {"a short last row", With(GoodFiles(), "Lists.csv", "L1,A01,1\nL2,B01,3\nL1,A02\n"),
       kListsFile, ReadEnd::kWrongFieldCount, 2, 3, 2, 0,
       "2 rows; reading stops at row 3, which has 2 fields where 3 are expected, and is not read"},
      {"a header counts as row 1",
       With(GoodFiles(), "Combination.csv", "Key,Rule,Result\nP01,R1,P02\nP03\nP04,R1,P05\n"),
       kCombinationFile, ReadEnd::kWrongFieldCount, 1, 3, 1, 1,
       "1 row; reading stops at row 3, which has 1 field where 3 are expected: it and the 1 row "
       "after it are not read"},
      {"a trigger row may have more fields",
       With(GoodFiles(), "TriggerAndRulesToHrg.csv",
            "H\nCore1,ICD,A01,R1,AA01A,,T,,extra\nCore1,ICD\n"),
       kTriggersFile, ReadEnd::kWrongFieldCount, 1, 3, 2, 0,
       "1 row; reading stops at row 3, which has 2 fields where 8 or more are expected, and is "
       "not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureData fixture(c.files);
    ReferenceData data;
    // Load succeeds in all the cases: a row with the wrong number of fields ends its file but is
    // no load error.
    EXPECT_TRUE(data.Load(fixture.folder())) << data.lastFailure();
    const FileReport& report = data.report().files[c.file];
    EXPECT_EQ(report.end, c.end);
    EXPECT_EQ(report.rows, c.rows);
    EXPECT_EQ(report.endRow, c.endRow);
    EXPECT_EQ(report.endFields, c.endFields);
    EXPECT_EQ(report.rowsAfter, c.rowsAfter);
    const std::string bytes = std::to_string(report.bytes) + " bytes, ";
    EXPECT_EQ(DescribeFile(kReferenceFiles[c.file], report), bytes + c.text);
    EXPECT_EQ(data.report().Damaged(), c.end != ReadEnd::kFillRow && c.end != ReadEnd::kEndOfData);
  }
}

TEST(LoadReportTest, ALoadErrorNamesItsRowAndTheFilesAfterItAreNotRead) {
  // Rule T is stored from row 1, then R9 names list L9, which no row of Lists.csv holds, so the
  // load stops at row 2 and that row is not counted in rows.
  FixtureData fixture(
      With(GoodFiles(), "RuleDefs.csv", "T,True,,,,,\nR9,DataItemInList,X,,,,L9\n"));
  ReferenceData data;
  EXPECT_FALSE(data.Load(fixture.folder()));
  const LoadReport& report = data.report();
  EXPECT_TRUE(report.attempted);
  EXPECT_FALSE(report.loaded);
  EXPECT_EQ(report.files[kListsFile].end, ReadEnd::kFillRow);
  EXPECT_EQ(report.files[kRuleDefsFile].end, ReadEnd::kLoadError);
  EXPECT_EQ(report.files[kRuleDefsFile].endRow, 2u);
  EXPECT_EQ(report.files[kRuleDefsFile].rows, 1u);
  for (const ReferenceFileIndex later : {kTriggersFile, kCombinationFile, kCodeFile}) {
    EXPECT_EQ(report.files[later].end, ReadEnd::kNotRead);
  }
  // Files left unread add no defect of their own, so only the file that stopped the load is
  // listed.
  EXPECT_EQ(report.Defects(),
            (std::vector<std::string>{
                "RuleDefs.csv.enc: " + std::to_string(report.files[kRuleDefsFile].bytes) +
                " bytes, 1 row; the load stops at row 2"}));
}

TEST(LoadReportTest, EmptyTablesThatTheModesReadAreDamage) {
  // CompleteFiles supplies the files that are not named as empty texts, so all six exist and can
  // be opened.
  FixtureData fixture(CompleteFiles({}));
  ReferenceData data;
  EXPECT_TRUE(data.Load(fixture.folder()));
  const std::vector<std::string> defects = data.report().Defects();
  ASSERT_EQ(defects.size(), 5u) << "every table but the code texts";
  EXPECT_EQ(defects[0],
            "ValidationLists.csv.enc: 0 bytes, 0 rows; its table is empty, and the modes read it");
}

TEST(LoadReportJsonTest, WritesTheReportAsOneObject) {
  EXPECT_EQ(LoadReportJson(LoadReport{}), kNoLoadReportJson);

  // The list text has 9 + 7 + 9 = 25 bytes, which the fill brings to the 32 checked below. Row 1
  // still stores a code in L1, so rule R1 finds its list.
  FixtureData fixture(With(GoodFiles(), "Lists.csv", "L1,A01,1\nL1,A02\nL1,A03,3\n"));
  ReferenceData data;
  data.Load(fixture.folder());
  rapidjson::Document json;
  json.Parse(LoadReportJson(data.report()).c_str());
  ASSERT_FALSE(json.HasParseError());
  EXPECT_EQ(std::string(json["folder"].GetString()), fixture.folder());
  EXPECT_TRUE(json["loaded"].GetBool()) << "a short row does not fail the load";
  EXPECT_TRUE(json["damaged"].GetBool());
  ASSERT_EQ(json["files"].Size(), 6u);
  // The files stand in load order, with ValidationLists first and Lists second. This reference
  // points into json and must not be used after the next Parse.
  const rapidjson::Value& lists = json["files"][1];
  EXPECT_STREQ(lists["file"].GetString(), "Lists.csv.enc");
  EXPECT_EQ(lists["bytes"].GetUint64(), 32u);
  EXPECT_EQ(lists["rows"].GetUint64(), 1u);
  EXPECT_STREQ(lists["end"].GetString(), "wrong field count");
  EXPECT_EQ(lists["row"].GetUint64(), 2u);
  EXPECT_EQ(lists["fields"].GetUint64(), 2u);
  EXPECT_EQ(lists["rowsAfter"].GetUint64(), 1u);
  EXPECT_FALSE(lists["tableEmpty"].GetBool());

  // A folder text that is not UTF-8 is shown escaped, so the document stays readable.
  LoadReport odd;
  odd.attempted = true;
  // The hex escape ends at the slash, so the folder holds the single byte 0xFF, which never occurs
  // in UTF-8.
  odd.folder = "data\xFF/";
  json.Parse(LoadReportJson(odd).c_str());
  ASSERT_FALSE(json.HasParseError());
  // After parsing, a backslash, an x and two letters F stand as ordinary characters in place of
  // the byte.
  EXPECT_STREQ(json["folder"].GetString(), "data\\xFF/");
}

}  // namespace
}  // namespace grouper
