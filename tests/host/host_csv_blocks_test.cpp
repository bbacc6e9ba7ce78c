// CSV input read in blocks that the workers cut into records: whatever the block edges
// cut (a quoted line break, a spell, a CRLF, a row at the very end), the records, their
// faults, line numbers and offsets are those of reading the rows one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "csv/CsvBlocks.h"
#include "csv/CsvInput.h"
#include "csv/CsvReader.h"
#include "csv/CsvSpells.h"
#include "host/Trickle.h"
#include "plugin/Schema.h"

namespace grouper::host {
namespace {

using grouper::testing::Trickle;

Schema OneModeSchema() {
  const char* document =
      R"({"SpellEpisode":{"Modes":[{"Name":"APC","HideSpellOutput":false,)"
      R"("InputEpisodeFields":[{"Name":"Id","Type":"string"},{"Name":"Age","Type":"string"}],)"
      R"("OutputSpellFields":[],"OutputEpisodeFields":[]}]}})";
  std::string error;
  return *Schema::Parse(document, error);
}

// A record as a test compares it: where it starts and ends, its fault or its cells.
std::string Described(const InputRecord& record) {
  std::string text = std::to_string(record.line) + "@" + std::to_string(record.endOffset) + ":";
  if (!record.fault.empty()) return text + "fault " + record.fault;
  std::size_t begin = record.textAt;
  for (std::size_t end : record.cellEnds) {
    text += record.store->substr(begin, end - begin) + "|";
    begin = end;
  }
  return text;
}

// The records of `csv` read one row after another, as the reader of a stream reads them.
std::vector<std::string> ReadRowByRow(const std::string& csv, std::size_t columns) {
  std::istringstream in(csv);
  CsvReader reader(in);
  std::vector<std::string> header;
  std::string problem;
  reader.Next(header, problem);
  CsvSpells spells(reader, columns, 0);
  std::vector<std::string> records;
  InputRecord record;
  std::string store;
  while (spells.Next(record, store)) records.push_back(Described(record));
  return records;
}

// How a test reads the blocks: from a stream of the whole text or one that trickles, and
// after how many records read one by one first (as a resumed run skips them).
struct BlockReading {
  std::size_t piece = 0;  // bytes the stream hands out at once; 0 for all of them
  std::size_t first = 0;  // records read by Next before the blocks
};

// The records of `csv` read in blocks, each block cut apart from the others.
std::vector<std::string> ReadInBlocks(const std::string& csv, BlockReading reading) {
  std::istringstream whole(csv);
  Trickle trickle(csv, reading.piece);
  std::istream trickling(&trickle);
  std::string error;
  const Schema schema = OneModeSchema();
  std::unique_ptr<CsvInput> input =
      CsvInput::Open(reading.piece == 0 ? static_cast<std::istream&>(whole) : trickling, schema,
                     *schema.FindMode("APC"), {}, error);
  EXPECT_NE(input, nullptr) << error;
  std::vector<std::string> records;
  if (input == nullptr) return records;
  InputRecord one;
  std::string store;
  for (std::size_t i = 0; i < reading.first && input->Next(one, store); ++i) {
    records.push_back(Described(one));
  }
  InputBlock block;
  std::vector<InputRecord> cut;
  while (input->NextBlock(block)) {
    std::string blockStore;
    std::size_t count = 0;
    input->RecordsOf(block, cut, count, blockStore);
    for (std::size_t i = 0; i < count; ++i) records.push_back(Described(cut[i]));
  }
  return records;
}

constexpr std::size_t kEdge = CsvBlocks::kBlockSize;

// `text` and rows of one-row spells after it, `size` bytes in all: the last row's age is
// as long as it takes. REQUIRES: `size` leaves room for a row after `text`.
std::string FillTo(std::string text, std::size_t size, const std::string& lineBreak) {
  for (std::size_t n = 0;; ++n) {
    std::string row = "F" + std::to_string(n) + ",E,1" + lineBreak;
    if (text.size() + 2 * row.size() > size) {
      row.insert(row.size() - lineBreak.size(), size - text.size() - row.size(), '1');
      return text + row;
    }
    text += row;
  }
}

TEST(CsvBlocks, CutRecordsAsTheRowsOneAfterAnotherAreRead) {
  struct Case {
    const char* name;
    std::string head;  // the header and anything before the filler
    std::string edge;  // what stands across the block's edge
    std::string tail;  // after it, at the very end
    std::string lineBreak = "\n";
  };
  const Case cases[] = {
      {"a quoted field with line breaks", "SpellId,Id,Age\n", "S9,\"E\n\n\nx\",1\n", "T,E,1\n"},
      {"a spell of several rows", "SpellId,Id,Age\n", "S9,E1,1\nS9,E2,2\nS9,E3,3\n", "T,E,1\n"},
      {"CRLF line breaks", "SpellId,Id,Age\r\n", "S9,E1,1\r\nS9,E2,2\r\n", "T,E,1\r\n", "\r\n"},
      {"lone carriage returns", "SpellId,Id,Age\r", "S9,E1,1\rS9,E2,2\r", "T,E,1\r", "\r"},
      {"a byte order mark and blank lines", "\xEF\xBB\xBFSpellId,Id,Age\n",
       "S9,E1,1\n\n\r\n\nS9,E2,2\n", "T,E,1\n"},
      {"a last row without a line break", "SpellId,Id,Age\n", "S9,E1,1\nS9,E2,2\n", "T,E,1"},
      {"a malformed row after a quoted line break", "SpellId,Id,Age\n",
       "S9,\"E\n1\",1\nS9,E\"2,2\nS9,E3,\"3\"x\nS9,E4,4\n", "T,E,1\n"},
      {"rows of the wrong width and empty spell identifiers", "SpellId,Id,Age\n",
       "S9,E1\n,E2,2\n,E3,3\nS9,E4,4,4\n", "T,E,1\n"},
      {"a quotation mark never closed at the end", "SpellId,Id,Age\n", "S9,E1,1\n", "T,\"E\n,1\n"},
      {"a NUL in a field", "SpellId,Id,Age\n", std::string("S9,E\0,1\nS9,E2,2\n", 16), "T,E,1\n"},
  };
  // The first block ends about kEdge bytes after the header, which is shorter than this.
  constexpr std::size_t kHeaderRoom = 24;
  for (const Case& c : cases) {
    // The construct starts at every byte about the first block's edge, and about the
    // second's; the rows are read whole and trickled, and after some read one by one.
    for (std::size_t edge : {kEdge, 2 * kEdge + 100}) {
      for (std::size_t before = 0; before <= c.edge.size() + kHeaderRoom; ++before) {
        std::string csv = FillTo(c.head, edge + kHeaderRoom - before, c.lineBreak);
        csv += c.edge;
        csv = FillTo(csv, edge + 3000, c.lineBreak) + c.tail;
        const std::vector<std::string> expected = ReadRowByRow(csv, 3);
        for (const BlockReading reading :
             {BlockReading{0, 0}, BlockReading{1000, 0}, BlockReading{0, 5}}) {
          if (edge != kEdge && reading.piece + reading.first != 0) continue;
          ASSERT_EQ(ReadInBlocks(csv, reading), expected)
              << c.name << ", " << before << " bytes before byte " << edge + kHeaderRoom
              << ", pieces of " << reading.piece << ", " << reading.first << " records first";
        }
      }
    }
  }
}

// Where every field is quoted, the ends of the rows are found by reading them through.
TEST(CsvBlocks, CutQuotedRowsWhereverTheyEnd) {
  std::string csv = "\"SpellId\",\"Id\",\"Age\"\n";
  for (std::size_t n = 0; csv.size() < 3 * kEdge; ++n) {
    csv += "\"S" + std::to_string(n / 3) + "\",\"E\n" + std::to_string(n) + "\",\"" +
           std::string(n % 7, '"') + std::string(n % 7, '"') + "\"\n";
  }
  const std::vector<std::string> expected = ReadRowByRow(csv, 3);
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(ReadInBlocks(csv, {}), expected);
  EXPECT_EQ(ReadInBlocks(csv, {4093, 0}), expected);
}

// A quotation mark never closed makes the rest of the input one malformed row, however
// many blocks it spans.
TEST(CsvBlocks, ReadAQuotationMarkNeverClosedToTheEnd) {
  const std::string csv = FillTo("SpellId,Id,Age\nS1,\"E1,1\n", 10 * kEdge, "\n");
  const std::vector<std::string> expected = ReadRowByRow(csv, 3);
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(ReadInBlocks(csv, {}), expected);
  EXPECT_EQ(ReadInBlocks(csv, {8191, 0}), expected);
}

TEST(CsvBlocks, CountLineBreaksAsTheReaderDoes) {
  const struct {
    std::string bytes;
    uint64_t breaks;
  } cases[] = {
      {"", 0},       {"a\nb\n", 2},       {"a\r\nb\r\n", 2},
      {"a\rb\r", 2}, {"\r\n\r\r\n\n", 4}, {"\"a\r\nb\rc\nd\"\n", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvLineBreaks(c.bytes), c.breaks) << c.bytes;
}

}  // namespace
}  // namespace grouper::host
