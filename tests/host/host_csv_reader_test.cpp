// The host's CSV reader against the cases of RFC 4180 that real files contain.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "csv/CsvReader.h"
#include "csv/CsvWriter.h"

namespace grouper::host {
namespace {

// Every record read from `text`, as "line:field|field|..." or "line:malformed".
std::vector<std::string> ReadAll(const std::string& text, char delimiter = ',') {
  std::istringstream in(text);
  CsvReader reader(in, delimiter);
  std::vector<std::string> records;
  std::vector<std::string> fields;
  std::string problem;
  for (;;) {
    const CsvReader::Status status = reader.Next(fields, problem);
    if (status == CsvReader::Status::kEnd) break;
    std::string record = std::to_string(reader.line()) + ":";
    if (status == CsvReader::Status::kMalformed) {
      record += "malformed";
    } else {
      for (std::size_t i = 0; i < fields.size(); ++i) record += (i > 0 ? "|" : "") + fields[i];
    }
    records.push_back(record);
  }
  return records;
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
  for (const ReaderCase& c : cases) {
    EXPECT_EQ(ReadAll(c.text), c.records) << c.name;
  }
}

TEST(CsvReader, ReportsAMalformedRecordAndGoesOnAtTheNextLine) {
  const ReaderCase cases[] = {
      {"quote inside unquoted field", "ab\"c,d\n1,2\n", {"1:malformed", "2:1|2"}},
      {"text after closing quote", "\"ab\"c,d\n1,2\n", {"1:malformed", "2:1|2"}},
      {"quote never closed", "1,2\n\"open,3\n4,5\n", {"1:1|2", "2:malformed"}},
  };
  for (const ReaderCase& c : cases) {
    EXPECT_EQ(ReadAll(c.text), c.records) << c.name;
  }
}

TEST(CsvReader, SeparatesFieldsByTheChosenDelimiterOnly) {
  const ReaderCase cases[] = {
      {"semicolons", "a;b\n1,5;2\n", {"1:a|b", "2:1,5|2"}},
      {"a quoted semicolon", "\"x;y\";z\n", {"1:x;y|z"}},
      {"a closing quote before a comma", "\"x\",y;z\nq\n", {"1:malformed", "2:q"}},
  };
  for (const ReaderCase& c : cases) {
    EXPECT_EQ(ReadAll(c.text, ';'), c.records) << c.name;
  }
  EXPECT_EQ(ReadAll("a\tb c\n", '\t'), (std::vector<std::string>{"1:a|b c"}));
}

TEST(CsvWriter, QuotesWhatHoldsTheDelimiterSoThatTheReaderGetsItBack) {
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
  EXPECT_EQ(semicolons, "\"A01;B02\";1,5;\"say \"\"hi\"\"\";\n");
}

}  // namespace
}  // namespace grouper::host
