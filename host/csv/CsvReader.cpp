#include "csv/CsvReader.h"

#include <algorithm>

#include "run/ByteOrderMark.h"

namespace grouper::host {
namespace {

constexpr int kEof = std::char_traits<char>::eof();
// How many bytes the reader takes from the input at most at once.
constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// Where Next puts the fields: each in a string of its own.
class SeparateFields {
 public:
  explicit SeparateFields(std::vector<std::string>& fields) : fields_(fields) { fields_.clear(); }
  bool AtFieldStart() const { return field_.empty(); }
  std::size_t count() const { return fields_.size(); }  // fields ended so far
  void Push(char c) { field_.push_back(c); }
  void Append(const char* bytes, std::size_t count) { field_.append(bytes, count); }
  void EndField() {
    fields_.push_back(std::move(field_));
    field_.clear();
  }

 private:
  std::vector<std::string>& fields_;
  std::string field_;
};

// Where NextInto puts them: side by side in one text, with where each ends.
class FieldsInText {
 public:
  FieldsInText(std::string& text, std::vector<std::size_t>& ends)
      : text_(text), ends_(ends), start_(text.size()), firstEnd_(ends.size()) {}
  bool AtFieldStart() const { return text_.size() == start_; }
  std::size_t count() const { return ends_.size() - firstEnd_; }  // fields ended so far
  void Push(char c) { text_.push_back(c); }
  void Append(const char* bytes, std::size_t count) { text_.append(bytes, count); }
  void EndField() {
    start_ = text_.size();
    ends_.push_back(start_);
  }

 private:
  std::string& text_;
  std::vector<std::size_t>& ends_;
  std::size_t start_;     // where the field being read starts
  std::size_t firstEnd_;  // where in `ends_` the record's fields start
};

// Where NextField puts them: the text of one field only, the others counted.
class OneField {
 public:
  OneField(std::size_t wanted, std::string& text) : wanted_(wanted), text_(text) { text_.clear(); }
  bool AtFieldStart() const { return !started_; }
  std::size_t count() const { return count_; }  // fields ended so far
  void Push(char c) {
    started_ = true;
    if (count_ == wanted_) text_.push_back(c);
  }
  void Append(const char* bytes, std::size_t count) {
    started_ = true;
    if (count_ == wanted_) text_.append(bytes, count);
  }
  void EndField() {
    ++count_;
    started_ = false;
  }

 private:
  const std::size_t wanted_;
  std::string& text_;
  std::size_t count_ = 0;
  bool started_ = false;  // the field being read has a byte
};

}  // namespace

CsvReader::CsvReader(std::istream& in, char delimiter)
    : in_(in.rdbuf()),
      delimiter_(static_cast<unsigned char>(delimiter)),
      buffer_(kBufferSize),
      base_(buffer_.data()),
      next_(buffer_.data()),
      end_(buffer_.data()) {
  // Before the buffer takes any byte, so that the mark is read from the input itself.
  taken_ = SkipByteOrderMark(*in_);
}

CsvReader::CsvReader(std::string_view bytes, char delimiter, uint64_t firstLine, uint64_t offset)
    : in_(nullptr),
      delimiter_(static_cast<unsigned char>(delimiter)),
      base_(bytes.data()),
      next_(bytes.data()),
      end_(bytes.data() + bytes.size()),
      taken_(offset),
      line_(firstLine) {}

bool CsvReader::Refill() {
  if (in_ == nullptr) {
    sawEnd_ = true;
    return false;
  }
  taken_ += static_cast<uint64_t>(end_ - base_);
  base_ = next_ = end_ = buffer_.data();
  std::streamsize available = in_->in_avail();
  if (available <= 0) {
    if (in_->sgetc() == kEof) {
      sawEnd_ = true;
      return false;
    }
    available = std::max<std::streamsize>(in_->in_avail(), 1);
  }
  const std::streamsize count =
      in_->sgetn(buffer_.data(), std::min(available, static_cast<std::streamsize>(buffer_.size())));
  end_ = buffer_.data() + std::max<std::streamsize>(count, 0);
  sawEnd_ = end_ == next_;
  return !sawEnd_;
}

int CsvReader::Get() {
  if (next_ == end_ && !Refill()) return kEof;
  return static_cast<unsigned char>(*next_++);
}

int CsvReader::Peek() {
  if (next_ == end_ && !Refill()) return kEof;
  return static_cast<unsigned char>(*next_);
}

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
  SeparateFields sink(fields);
  return Read(sink, problem);
}

CsvReader::Status CsvReader::NextInto(std::string& text, std::vector<std::size_t>& ends,
                                      std::string& problem) {
  FieldsInText sink(text, ends);
  return Read(sink, problem);
}

CsvReader::Status CsvReader::NextField(std::size_t wanted, std::string& text, std::size_t& count,
                                       std::string& problem) {
  OneField sink(wanted, text);
  const Status status = Read(sink, problem);
  count = sink.count();
  return status;
}

template <class Sink>
CsvReader::Status CsvReader::Read(Sink& fields, std::string& problem) {
  // Blank lines separate nothing and are skipped.
  while (Peek() == '\n' || Peek() == '\r') EndOfLine(Get());
  if (Peek() == kEof) return Status::kEnd;
  recordLine_ = line_;

  std::size_t nulField = 0;  // the first field that holds a NUL byte, from 1; 0 for none
  for (;;) {
    int c = Get();
    if (c == '"' && fields.AtFieldStart()) {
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
          nulField = fields.count() + 1;
        }
        fields.Push(static_cast<char>(c));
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
        if (c == '\0' && nulField == 0) nulField = fields.count() + 1;
        fields.Push(static_cast<char>(c));
        // The rest of the field in the buffer goes at once.
        const char* plain = next_;
        while (plain != end_ && IsPlain(*plain)) ++plain;
        fields.Append(next_, static_cast<std::size_t>(plain - next_));
        next_ = plain;
        c = Get();
      }
    }
    fields.EndField();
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
