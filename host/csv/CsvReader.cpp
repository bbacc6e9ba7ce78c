#include "csv/CsvReader.h"

#include "run/ByteOrderMark.h"

namespace grouper::host {
namespace {

constexpr int kEof = std::char_traits<char>::eof();

}  // namespace

CsvReader::CsvReader(std::istream& in, char delimiter)
    : in_(in.rdbuf()), delimiter_(static_cast<unsigned char>(delimiter)) {
  bytesRead_ = SkipByteOrderMark(*in_);
}

int CsvReader::Get() {
  const int c = in_->sbumpc();
  if (c != kEof) ++bytesRead_;
  return c;
}

int CsvReader::Peek() const { return in_->sgetc(); }

bool CsvReader::EndOfLine(int c) {
  if (c == '\n') {
    ++line_;
    return true;
  }
  if (c == '\r') {
    if (Peek() == '\n') Get();
    ++line_;
    return true;
  }
  return false;
}

void CsvReader::SkipRestOfLine() {
  for (int c = Get(); c != kEof; c = Get()) {
    if (EndOfLine(c)) return;
  }
}

CsvReader::Status CsvReader::Next(std::vector<std::string>& fields, std::string& problem) {
  fields.clear();
  // Blank lines separate nothing and are skipped.
  while (Peek() == '\n' || Peek() == '\r') EndOfLine(Get());
  if (Peek() == kEof) return Status::kEnd;
  recordLine_ = line_;

  std::string field;
  std::size_t nulField = 0;  // the first field that holds a NUL byte, from 1; 0 for none
  for (;;) {
    int c = Get();
    if (c == '"' && field.empty()) {
      // A quoted field: runs to the closing quote; "" stands for one quotation mark.
      for (;;) {
        c = Get();
        if (c == kEof) {
          problem = "the quoted field that starts on line " + std::to_string(recordLine_) +
                    " is never closed";
          return Status::kMalformed;
        }
        if (c == '"') {
          if (Peek() != '"') break;
          Get();
        } else if (c == '\n' || (c == '\r' && Peek() != '\n')) {
          ++line_;  // the LF of a CRLF counts the line
        } else if (c == '\0' && nulField == 0) {
          nulField = fields.size() + 1;
        }
        field.push_back(static_cast<char>(c));
      }
      c = Get();
      if (c != delimiter_ && c != kEof && c != '\n' && c != '\r') {
        problem = delimiter_ == ','
                      ? "a closing quotation mark is followed by text instead of a comma"
                      : "a closing quotation mark is followed by text instead of the delimiter";
        SkipRestOfLine();
        return Status::kMalformed;
      }
    } else {
      while (c != delimiter_ && c != kEof && c != '\n' && c != '\r') {
        if (c == '"') {
          problem = "a quotation mark stands inside a field that does not start with one";
          SkipRestOfLine();
          return Status::kMalformed;
        }
        if (c == '\0' && nulField == 0) nulField = fields.size() + 1;
        field.push_back(static_cast<char>(c));
        c = Get();
      }
    }
    fields.push_back(std::move(field));
    field.clear();
    if (c == delimiter_) continue;
    if (c != kEof) EndOfLine(c);
    if (nulField != 0) {
      // Text never holds one; a file of UTF-16 text holds one in every other byte.
      problem = "field " + std::to_string(nulField) +
                " holds a NUL byte, which no CSV text does (is the file UTF-16, or not text?)";
      return Status::kMalformed;
    }
    return Status::kRecord;
  }
}

}  // namespace grouper::host
