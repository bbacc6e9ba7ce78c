// The input of a grouping run as valid UTF-8: a stream buffer over the input that replaces
// each byte sequence that is not UTF-8 with U+FFFD, and counts the lines where it did, so
// that the output is valid UTF-8 whatever the input holds and the run can say where.
#ifndef GROUPER_HOST_RUN_UTF8MENDING_H_
#define GROUPER_HOST_RUN_UTF8MENDING_H_

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace grouper::host {

class Utf8Mending : public std::streambuf {
 public:
  // REQUIRES: `source` outlives this object, which reads it from its read position on.
  explicit Utf8Mending(std::streambuf& source);
  Utf8Mending(const Utf8Mending&) = delete;
  Utf8Mending& operator=(const Utf8Mending&) = delete;

  // Lines (counted from 1 at the read position the mending began) that held bytes that
  // are not UTF-8, and the first of them; 0 for none.
  uint64_t mendedLines() const { return mendedLines_; }
  uint64_t firstMendedLine() const { return firstMendedLine_; }

  // One sentence for a warning, "" when nothing was replaced: "line 7 of the input holds
  // bytes that are not UTF-8 (and so do 2 other lines); each such byte was read as
  // U+FFFD, the replacement character".
  std::string Warning() const;

 protected:
  int_type underflow() override;
  // At least one byte when the source has one at hand, so that a reader that takes what
  // is at hand reads on past a chunk's end without waiting.
  std::streamsize showmanyc() override;

 private:
  // Reads the next chunk of the source; false at its end with nothing left over.
  bool Fill();
  // Reads into `into` up to `room` bytes, but no more than the source has at hand once
  // it has any (waiting only for the first); 0 at its end.
  std::streamsize ReadAvailable(char* into, std::size_t room);
  // Copies raw_[0, end) into mended_, each sequence that is not UTF-8 replaced.
  void Mend(std::size_t end);
  // Counts `line` as one that held bytes that are not UTF-8.
  void NoteMended(uint64_t line);

  std::streambuf& source_;
  std::vector<char> raw_;      // the source's bytes; a sequence cut by the chunk's end waits
  std::size_t size_ = 0;       // bytes in raw_
  std::size_t handedOut_ = 0;  // of them, those handed out; the rest are such a sequence
  std::string mended_;         // a chunk that needed mending, as handed out
  uint64_t line_ = 1;          // the line at the start of the chunk being looked at
  uint64_t lastMendedLine_ = 0;
  uint64_t mendedLines_ = 0;
  uint64_t firstMendedLine_ = 0;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_UTF8MENDING_H_
