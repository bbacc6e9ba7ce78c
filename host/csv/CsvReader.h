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
  // Reads the next record as Next does, but appends its fields to `text`, one after
  // another, and where each one ends in `text` to `ends`: a record costs no allocation
  // once the two have grown. What a malformed record left in them is to be dropped.
  Status NextInto(std::string& text, std::vector<std::size_t>& ends, std::string& problem);

  // The line on which the record last returned by Next starts (1 for the first line).
  uint64_t line() const { return recordLine_; }
  // How many bytes of the input have been consumed. The reader takes the input's bytes
  // ahead of them, as many as its buffer holds without waiting for more input.
  uint64_t bytesRead() const { return taken_ + static_cast<uint64_t>(next_ - buffer_.data()); }

 private:
  int Get();
  int Peek();
  // Takes the next bytes of the input into `buffer_`, waiting for one when none is there
  // yet; false at the end of the input. REQUIRES: every byte of the buffer is consumed.
  bool Refill();
  // Whether `c` belongs to an unquoted field without ending it or needing a look (a NUL).
  bool IsPlain(char c) const {
    return static_cast<unsigned char>(c) != delimiter_ && c != '"' && c != '\n' && c != '\r' &&
           c != '\0';
  }
  // Consumes a line break that starts with `c` (CR, LF or CRLF); false for other bytes.
  bool EndOfLine(int c);
  void SkipRestOfLine();
  // Next over the fields' `Sink` (one of CsvReader.cpp).
  template <class Sink>
  Status Read(Sink& fields, std::string& problem);

  std::streambuf* in_;        // the input's buffer; not owned
  const int delimiter_;       // the byte between fields
  std::vector<char> buffer_;  // bytes taken from the input
  const char* next_;          // the next byte of `buffer_` to consume
  const char* end_;           // the end of the bytes in `buffer_`
  uint64_t taken_ = 0;        // bytes of the input before those in `buffer_`
  uint64_t line_ = 1;         // the line of the next byte
  uint64_t recordLine_ = 0;   // the first line of the last record
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVREADER_H_
