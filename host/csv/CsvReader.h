// Reads comma-separated records as RFC 4180 writes them: fields separated by commas (or
// another delimiter), records by CRLF or LF, and a field in double quotes may hold
// delimiters, line breaks and doubled quotation marks. A record that breaks these rules is
// reported, with its line, and reading goes on at the next line.
#ifndef GROUPER_HOST_CSV_CSVREADER_H_
#define GROUPER_HOST_CSV_CSVREADER_H_

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace grouper::host {

class CsvReader {
 public:
  enum class Status {
    kRecord,     // `fields` holds the next record
    kMalformed,  // the next record breaks the rules; `problem` says how
    kEnd,        // no more records
  };

  // REQUIRES: `in` outlives the reader; `delimiter` is neither a quotation mark nor a
  // line break. A UTF-8 byte order mark at the start is skipped.
  explicit CsvReader(std::istream& in, char delimiter = ',');
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next record into `fields`. Blank lines are skipped. A record with a NUL
  // byte in a field is malformed.
  Status Next(std::vector<std::string>& fields, std::string& problem);

  // The line on which the record last returned by Next starts (1 for the first line).
  uint64_t line() const { return recordLine_; }
  // How many bytes of the input have been consumed.
  uint64_t bytesRead() const { return bytesRead_; }

 private:
  int Get();
  int Peek() const;
  // Consumes a line break that starts with `c` (CR, LF or CRLF); false for other bytes.
  bool EndOfLine(int c);
  void SkipRestOfLine();

  std::streambuf* in_;       // the input's buffer; not owned
  const int delimiter_;      // the byte between fields
  uint64_t line_ = 1;        // the line of the next byte
  uint64_t recordLine_ = 0;  // the first line of the last record
  uint64_t bytesRead_ = 0;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVREADER_H_
