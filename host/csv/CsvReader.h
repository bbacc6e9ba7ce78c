// Reads comma-separated records as RFC 4180 writes them: fields separated by commas (or
// another delimiter), records by CRLF or LF, and a field in double quotes may hold
// delimiters, line breaks and doubled quotation marks. A record that breaks these rules is
// reported, with its line, and reading goes on at the next line.
#ifndef GROUPER_HOST_CSV_CSVREADER_H_
#define GROUPER_HOST_CSV_CSVREADER_H_

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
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
  // Reads the records of `bytes`, which start at a record's start on line `firstLine` and
  // `offset` bytes into the input. REQUIRES: `bytes` outlives the reader.
  CsvReader(std::string_view bytes, char delimiter, uint64_t firstLine, uint64_t offset);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next record into `fields`. Blank lines are skipped. A record with a NUL
  // byte in a field is malformed.
  Status Next(std::vector<std::string>& fields, std::string& problem);
  // Reads the next record as Next does, but appends its fields to `text`, one after
  // another, and where each one ends in `text` to `ends`: a record costs no allocation
  // once the two have grown. What a malformed record left in them is to be dropped.
  Status NextInto(std::string& text, std::vector<std::size_t>& ends, std::string& problem);
  // Reads the next record as Next does, but keeps only the text of field `wanted` (from
  // 0; "" when the record has fewer) in `text`, and how many fields it has in `count`.
  Status NextField(std::size_t wanted, std::string& text, std::size_t& count, std::string& problem);

  // Hands over the bytes the reader took from the input and has not consumed: the reading
  // goes on elsewhere from there.
  std::string_view TakeBuffered() {
    const std::string_view rest(next_, static_cast<std::size_t>(end_ - next_));
    next_ = end_;
    return rest;
  }
  // The line of the next byte.
  uint64_t nextLine() const { return line_; }
  // Whether the reading looked at the end of the bytes (or of the input) since the last
  // call: a record read from bytes that more may follow is then not known to be whole.
  bool SawEnd() {
    const bool saw = sawEnd_;
    sawEnd_ = false;
    return saw;
  }

  // The line on which the record last returned by Next starts (1 for the first line).
  uint64_t line() const { return recordLine_; }
  // How many bytes of the input have been consumed. The reader takes the input's bytes
  // ahead of them, as many as its buffer holds without waiting for more input.
  uint64_t bytesRead() const { return taken_ + static_cast<uint64_t>(next_ - base_); }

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

  std::streambuf* in_;        // the input's buffer, not owned; null when reading bytes given
  const int delimiter_;       // the byte between fields
  std::vector<char> buffer_;  // bytes taken from the input
  const char* base_;          // the start of the bytes being read: `buffer_`'s or those given
  const char* next_;          // the next byte to consume
  const char* end_;           // the end of the bytes
  uint64_t taken_ = 0;        // bytes of the input before `base_`
  bool sawEnd_ = false;       // Refill found no more bytes
  uint64_t line_ = 1;         // the line of the next byte
  uint64_t recordLine_ = 0;   // the first line of the last record
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVREADER_H_
