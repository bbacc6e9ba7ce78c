// The enciphered CSV reader: how deciphered text is cut into rows and fields, where the
// data ends, the header line, chunk boundaries and files that are not whole blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refdata/Blowfish.h"
#include "refdata/DataKey.h"
#include "refdata/EncryptedCsvReader.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using testing::FixtureData;

constexpr const char* kFile = "Data.csv.enc";

// `plain` enciphered as it stands, with zero bytes up to a whole block and no line feed
// added, so that a test controls exactly how the text ends.
std::string EncipherAsIs(std::string plain) {
  plain.resize((plain.size() + 7) / 8 * 8, '\0');
  Blowfish(kDataKey).EncipherBlocks(reinterpret_cast<uint8_t*>(plain.data()), plain.size() / 8);
  return plain;
}

bool IsZeroFill(const std::vector<std::string>& row) {
  return row.size() == 1 && row[0].find_first_not_of('\0') == std::string::npos && !row[0].empty();
}

// Every row of the file up to the end of the data, without the row that zero fill makes.
Rows ReadRows(const FixtureData& fixture, CsvFormat format) {
  EncryptedCsvReader reader;
  EXPECT_TRUE(reader.Open(fixture.folder() + kFile, kDataKey, format));
  Rows rows;
  for (std::size_t count = reader.NextRow(); count != 0; count = reader.NextRow()) {
    EXPECT_EQ(count, reader.Fields().size());
    rows.emplace_back(reader.Fields().begin(), reader.Fields().end());
  }
  EXPECT_EQ(reader.NextRow(), 0u) << "the end of the data is final";
  EXPECT_FALSE(reader.readFailed());
  if (!rows.empty() && IsZeroFill(rows.back())) rows.pop_back();
  return rows;
}

Rows ReadText(const std::string& plain, CsvFormat format = kPlainCsv) {
  FixtureData fixture({});
  fixture.WriteRaw(kFile, EncipherAsIs(plain));
  return ReadRows(fixture, format);
}

struct SplitCase {
  const char* name;
  std::string plain;
  CsvFormat format;
  Rows expected;
};

TEST(EncryptedCsvReaderTest, CutsTextIntoRowsAndFields) {
  const SplitCase cases[] = {
      {"plain rows", "A,1\nB,2\n", kPlainCsv, {{"A", "1"}, {"B", "2"}}},
      {"empty fields", ",,\n", kPlainCsv, {{"", "", ""}}},
      {"an empty line is a row of one empty field",
       "A,1\n\nB,2\n",
       kPlainCsv,
       {{"A", "1"}, {""}, {"B", "2"}}},
      {"a quoted delimiter", "\"a,b\",c\n", kPlainCsv, {{"a,b", "c"}}},
      {"a quoted line feed", "\"a\nb\",c\n", kPlainCsv, {{"a\nb", "c"}}},
      {"quotes in the middle are dropped", "ab\"c,d\"e,f\n", kPlainCsv, {{"abc,de", "f"}}},
      {"a doubled quote yields nothing", "x\"\"y,\"\"\n", kPlainCsv, {{"xy", ""}}},
      {"a carriage return stays in the last field",
       "A,1\r\nB,2\r\n",
       kPlainCsv,
       {{"A", "1\r"}, {"B", "2\r"}}},
      {"a last line without a line feed", "A,1\nB,22", kPlainCsv, {{"A", "1"}, {"B", "22"}}},
      {"a last line ending in a delimiter is dropped", "A,1\nBBB,", kPlainCsv, {{"A", "1"}}},
      {"an unclosed quote runs to the end", "A,\"1\nB,2", kPlainCsv, {{"A", "1\nB,2"}}},
      {"the header line is passed over", "h1,h2\nA,1\n", kCsvWithHeader, {{"A", "1"}}},
      {"quotes do not hide the header's end",
       "h\"12\nA,11\nB,222\n",
       kCsvWithHeader,
       {{"A", "11"}, {"B", "222"}}},
      {"a header alone", "h1,h2,h3\n", kCsvWithHeader, {}},
      {"an empty file", "", kPlainCsv, {}},
      {"another delimiter and quote", "a;'b;c';d\n", CsvFormat{0, ';', '\''}, {{"a", "b;c", "d"}}},
  };
  for (const SplitCase& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ReadText(test.plain, test.format), test.expected);
  }
}

TEST(EncryptedCsvReaderTest, ReadsAcrossChunkBoundaries) {
  std::string plain;
  Rows expected;
  for (int i = 0; plain.size() < 3 * EncryptedCsvReader::kChunkSize; ++i) {
    std::string code = "C";
    code += std::to_string(i);
    if (i % 50 == 7) {
      // A long quoted field with a delimiter and a line feed in it, which spans chunks.
      std::string text(700, 'q');
      text += ",\n";
      text += std::to_string(i);
      plain += code + ",\"" + text + "\"\n";
      expected.push_back({code, text});
    } else {
      plain += code + "," + std::to_string(i * 7) + "\n";
      expected.push_back({code, std::to_string(i * 7)});
    }
  }
  EXPECT_EQ(ReadText(plain), expected);
}

// The end of the first chunk falls on every byte of a row in turn: fields read before the
// cut, the field it splits and a quoted field around it all keep their text.
TEST(EncryptedCsvReaderTest, ReadsARowThatTheChunkEndCutsAnywhere) {
  const std::string row = "ab,\"c,d\"e,,fghijklmnopq,r\n";
  const std::vector<std::string> fields = {"ab", "c,de", "", "fghijklmnopq", "r"};
  for (std::size_t cut = 0; cut <= row.size(); ++cut) {
    SCOPED_TRACE(cut);
    // A first row that ends `cut` bytes before the end of the chunk, and a last one that
    // fills the whole next chunk, so that nothing of the first is left in the buffer.
    const std::string filler(EncryptedCsvReader::kChunkSize - cut - 1, 'f');
    const std::string last(EncryptedCsvReader::kChunkSize, 'l');
    EXPECT_EQ(ReadText(filler + "\n" + row + last + "\n"), (Rows{{filler}, fields, {last}}));
  }
}

TEST(EncryptedCsvReaderTest, PassesOverTheLongestHeaderWhenItHoldsNoLineFeed) {
  // The rest of an over-long header then reads as an ordinary row.
  const std::string header(EncryptedCsvReader::kHeaderBytes + 10, 'h');
  EXPECT_EQ(ReadText(header + "\nA,1\n", kCsvWithHeader),
            (Rows{{std::string(10, 'h')}, {"A", "1"}}));
}

TEST(EncryptedCsvReaderTest, TheZeroFillOfTheDataToolFormsOneShortRowAfterTheLastLine) {
  FixtureData fixture({{"Data.csv", "A,1\nB,22"}});  // the tool adds the line feed and fill
  EncryptedCsvReader reader;
  ASSERT_TRUE(reader.Open(fixture.folder() + kFile, kDataKey, kPlainCsv));
  EXPECT_EQ(reader.NextRow(), 2u);
  EXPECT_EQ(reader.NextRow(), 2u);
  EXPECT_EQ(reader.Fields()[1], "22");
  ASSERT_EQ(reader.NextRow(), 1u);
  EXPECT_EQ(reader.Fields()[0], std::string(7, '\0'));
  EXPECT_EQ(reader.NextRow(), 0u);
}

// A file that is not a whole number of blocks long is refused as perhaps truncated. One
// that grows so after the open has its last block deciphered with zero bytes after the
// file's own, never with what an earlier chunk left in the buffer.
TEST(EncryptedCsvReaderTest, RefusesAPartialBlockAndZeroFillsOneThatAppearsLater) {
  // One full chunk of rows and one whole block that holds an unfinished row.
  std::string plain(EncryptedCsvReader::kChunkSize, 'x');
  for (std::size_t i = 63; i < plain.size(); i += 64) plain[i] = '\n';
  plain += "last,abc";
  ASSERT_EQ(plain.size() % 8, 0u);
  // Three stray bytes whose zero-filled block deciphers to no delimiter, quote or line feed.
  std::string stray;
  std::string tail;
  for (int value = 1; value < 256 && stray.empty(); ++value) {
    std::string block(8, '\0');
    block[0] = block[1] = block[2] = static_cast<char>(value);
    std::string deciphered = block;
    Blowfish(kDataKey).DecipherBlocks(reinterpret_cast<uint8_t*>(deciphered.data()), 1);
    deciphered.resize(3);
    if (deciphered.find_first_of(",\"\n") == std::string::npos) {
      stray = block.substr(0, 3);
      tail = deciphered;
    }
  }
  ASSERT_FALSE(stray.empty());
  FixtureData fixture({});
  const std::string path = fixture.folder() + kFile;
  EncryptedCsvReader reader;
  fixture.WriteRaw(kFile, EncipherAsIs(plain) + stray);
  EXPECT_FALSE(reader.Open(path, kDataKey, kPlainCsv));
  EXPECT_EQ(reader.Failure(), EncryptedCsvReader::OpenFailure::kPartialBlock);
  EXPECT_EQ(reader.Path().bytes, plain.size() + 3);
  EXPECT_EQ(reader.NextRow(), 0u);

  fixture.WriteRaw(kFile, EncipherAsIs(plain));
  ASSERT_TRUE(reader.Open(path, kDataKey, kPlainCsv));  // reads the first chunk
  fixture.WriteRaw(kFile, EncipherAsIs(plain) + stray);
  Rows rows;
  for (std::size_t count = reader.NextRow(); count != 0; count = reader.NextRow()) {
    rows.emplace_back(reader.Fields().begin(), reader.Fields().end());
  }
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"last", "abc" + tail}));
  // A row for every 64 bytes of the chunk, and the last.
  EXPECT_EQ(rows.size(), EncryptedCsvReader::kChunkSize / 64 + 1);
}

TEST(EncryptedCsvReaderTest, OpenFailsForAMissingFileAndForAFolder) {
  FixtureData fixture({});
  EncryptedCsvReader reader;
  EXPECT_FALSE(reader.Open(fixture.folder() + "Missing.csv.enc", kDataKey, kPlainCsv));
  EXPECT_FALSE(reader.Open(fixture.folder(), kDataKey, kPlainCsv));
  EXPECT_EQ(reader.NextRow(), 0u);  // safe after a failed open
}

TEST(EncryptedCsvReaderTest, ReusesOneReaderForAnotherFile) {
  FixtureData fixture({{"One.csv", "a,b,c\n"}, {"Two.csv", "d\n"}});
  EncryptedCsvReader reader;
  ASSERT_TRUE(reader.Open(fixture.folder() + "One.csv.enc", kDataKey, kPlainCsv));
  EXPECT_EQ(reader.NextRow(), 3u);
  ASSERT_TRUE(reader.Open(fixture.folder() + "Two.csv.enc", kDataKey, kPlainCsv));
  ASSERT_EQ(reader.NextRow(), 1u);
  EXPECT_EQ(reader.Fields()[0], "d");
}

// A reader keeps its cipher from one Open to the next only while the key stays the same:
// a file enciphered under another key, opened next, must be read under that key.
TEST(EncryptedCsvReaderTest, SetsItsCipherUpAgainForAnotherKey) {
  constexpr std::string_view kOtherKey = "another key";
  std::string other = "x,y\n";
  other.resize(8, '\0');
  Blowfish(kOtherKey).EncipherBlocks(reinterpret_cast<uint8_t*>(other.data()), 1);
  FixtureData fixture({{"One.csv", "a,b,c\n"}});
  fixture.WriteRaw("Other.csv.enc", other);
  EncryptedCsvReader reader;
  for (int round = 0; round < 2; ++round) {  // and back to the first key
    ASSERT_TRUE(reader.Open(fixture.folder() + "One.csv.enc", kDataKey, kPlainCsv));
    ASSERT_EQ(reader.NextRow(), 3u);
    EXPECT_EQ(reader.Fields()[2], "c");
    ASSERT_TRUE(reader.Open(fixture.folder() + "Other.csv.enc", kOtherKey, kPlainCsv));
    ASSERT_EQ(reader.NextRow(), 2u);
    EXPECT_EQ(reader.Fields()[1], "y");
  }
}

}  // namespace
}  // namespace grouper
