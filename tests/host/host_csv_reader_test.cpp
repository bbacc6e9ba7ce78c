// The host's CSV reader against the cases of RFC 4180 that real files contain.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "csv/CsvReader.h"
#include "csv/CsvWriter.h"
#include "host/Trickle.h"

namespace grouper::host {
namespace {

using grouper::testing::Trickle;

// How a test reads the records: from a stream of the whole text or one that trickles,
// into separate fields (Next) or fields side by side in one text (NextInto).
struct Reading {
  std::size_t piece = 0;  // bytes the stream hands out at once; 0 for all of them
  bool sideBySide = false;
  bool withBytes = false;  // each record also says how many bytes were read after it
};

// Every record read from `text`, as "line:field|field|..." or "line:malformed", with
// "@bytes" when asked.
std::vector<std::string> ReadAll(const std::string& text, char delimiter = ',',
                                 Reading reading = {}) {
  std::istringstream whole(text);
  Trickle trickle(text, reading.piece);
  std::istream trickling(&trickle);
  CsvReader reader(reading.piece == 0 ? static_cast<std::istream&>(whole) : trickling, delimiter);
  std::vector<std::string> records;
  std::vector<std::string> fields;
  std::string cells;
  std::vector<std::size_t> ends;
  std::string problem;
  for (;;) {
    const CsvReader::Status status =
        reading.sideBySide ? reader.NextInto(cells, ends, problem) : reader.Next(fields, problem);
    if (status == CsvReader::Status::kEnd) break;
    if (reading.sideBySide) {
      fields.clear();
      for (std::size_t i = 0, begin = 0; i < ends.size(); begin = ends[i++]) {
        fields.push_back(cells.substr(begin, ends[i] - begin));
      }
      cells.clear();
      ends.clear();
    }
    std::string record = std::to_string(reader.line()) + ":";
    if (status == CsvReader::Status::kMalformed) {
      record += "malformed";
    } else {
      for (std::size_t i = 0; i < fields.size(); ++i) record += (i > 0 ? "|" : "") + fields[i];
    }
    if (reading.withBytes) record += "@" + std::to_string(reader.bytesRead());
    records.push_back(record);
  }
  return records;
}

// Expects the records of `text` to be `records` however the reader is fed and fills.
void ExpectRecords(const std::string& text, char delimiter, const std::vector<std::string>& records,
                   const char* name) {
  EXPECT_EQ(ReadAll(text, delimiter), records) << name;
  const std::vector<std::string> withBytes = ReadAll(text, delimiter, {0, false, true});
  for (std::size_t piece : {0, 1, 2, 3, 7}) {
    for (bool sideBySide : {false, true}) {
      EXPECT_EQ(ReadAll(text, delimiter, {piece, sideBySide, true}), withBytes)
          << name << ", " << piece << " bytes at a time" << (sideBySide ? ", side by side" : "");
    }
  }
}

struct ReaderCase {
  const char* name;
  std::string text;
  std::vector<std::string> records;
};

TEST(CsvReader, ReadsRecordsAsRfc4180WritesThem) {
  const ReaderCase cases[] = {
      {"plain", "a,b\n1,2\n", {"1:a|b", "2:1|2"}},
      {"CRLF line ends", "a,b\r\n1,2\r\n", {"1:a|b", "2:1|2"}},
      {"no final line end", "a,b\n1,2", {"1:a|b", "2:1|2"}},
      {"empty fields", ",,\n", {"1:||"}},
      {"quoted comma", "\"x,y\",z\n", {"1:x,y|z"}},
      {"doubled quotes", "\"say \"\"hi\"\"\",2\n", {"1:say \"hi\"|2"}},
      {"empty quoted field", "\"\",x\n", {"1:|x"}},
      {"line break in quotes", "\"one\ntwo\",3\n4,5\n", {"1:one\ntwo|3", "3:4|5"}},
      {"CRLF in quotes", "\"one\r\ntwo\",3\r\n4,5\r\n", {"1:one\r\ntwo|3", "3:4|5"}},
      {"blank lines skipped", "a\n\n\r\nb\n", {"1:a", "4:b"}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a,b\n",
       {"1:a|b"}},
      {"spaces kept", " a , b \n", {"1: a | b "}},
  };
  for (const ReaderCase& c : cases) ExpectRecords(c.text, ',', c.records, c.name);
}

TEST(CsvReader, ReadsRowsThatTheEndOfItsBufferCutsAnywhere) {
  // Rows of every length from 1 to 40 bytes more than the last, past 64 KiB several times,
  // with quoted line breaks, CRLF and quotes that the end of a buffer can cut.
  std::string text;
  std::vector<std::string> records;
  std::size_t line = 1;
  for (std::size_t i = 0; text.size() < 300000; ++i) {
    const std::string plain(i % 40, 'p');
    text += plain + ",\"q\r\n\"\"" + std::to_string(i) + "\"\r\n";
    records.push_back(std::to_string(line) + ":" + plain + "|q\r\n\"" + std::to_string(i));
    line += 2;
  }
  ExpectRecords(text, ',', records, "long");
  EXPECT_EQ(ReadAll(text, ',', {0, false, true}).back(),
            records.back() + "@" + std::to_string(text.size()));
}

TEST(CsvReader, ReportsAMalformedRecordAndGoesOnAtTheNextLine) {
  const ReaderCase cases[] = {
      {"quote inside unquoted field", "ab\"c,d\n1,2\n", {"1:malformed", "2:1|2"}},
      {"text after closing quote", "\"ab\"c,d\n1,2\n", {"1:malformed", "2:1|2"}},
      {"quote never closed", "1,2\n\"open,3\n4,5\n", {"1:1|2", "2:malformed"}},
      {"a NUL in an unquoted field", std::string("ab,c\0d,e\n1,2\n", 13), {"1:malformed", "2:1|2"}},
      {"a NUL in a quoted field", std::string("\"a\0\"\n1\n", 7), {"1:malformed", "2:1"}},
  };
  for (const ReaderCase& c : cases) ExpectRecords(c.text, ',', c.records, c.name);
}

TEST(CsvReader, SeparatesFieldsByTheChosenDelimiterOnly) {
  const ReaderCase cases[] = {
      {"semicolons", "a;b\n1,5;2\n", {"1:a|b", "2:1,5|2"}},
      {"a quoted semicolon", "\"x;y\";z\n", {"1:x;y|z"}},
      {"a closing quote before a comma", "\"x\",y;z\nq\n", {"1:malformed", "2:q"}},
  };
  for (const ReaderCase& c : cases) ExpectRecords(c.text, ';', c.records, c.name);
  EXPECT_EQ(ReadAll("a\tb c\n", '\t'), (std::vector<std::string>{"1:a|b c"}));
}

TEST(CsvWriter, QuotesWhatHoldsTheDelimiterSoThatTheReaderGetsItBack) {
  // Between them the fields hold a semicolon, a comma, quotation marks and nothing at all, so two
  // of the three delimiters also occur inside a field.
  const std::vector<std::string> fields = {"A01;B02", "1,5", "say \"hi\"", ""};
  for (char delimiter : {',', ';', '\t'}) {
    std::string text;
    AppendCsvRow(fields, text, delimiter);
    std::istringstream in(text);
    CsvReader reader(in, delimiter);
    std::vector<std::string> read;
    std::string problem;
    ASSERT_EQ(reader.Next(read, problem), CsvReader::Status::kRecord) << text;
    EXPECT_EQ(read, fields) << text;
  }
  std::string semicolons;
  AppendCsvRow(fields, semicolons, ';');
  // "1,5" stays bare because the comma is not the delimiter here, and the empty last field shows
  // only as the semicolon before the line end.
  EXPECT_EQ(semicolons, "\"A01;B02\";1,5;\"say \"\"hi\"\"\";\n");
}

}  // namespace
}  // namespace grouper::host
