#include "run/Utf8Mending.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace grouper::host {
namespace {

constexpr std::size_t kChunkSize = 256 * 1024;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

constexpr uint64_t kLowBits = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

struct ChunkScan {
  bool ascii = true;   // no byte has its high bit set
  uint64_t lines = 0;  // line feeds
};

// One pass, eight bytes at a time and without stopping early, so that it costs little
// beside the copy the reader makes anyway. A byte of a word is a line feed when the word
// XOR repeated line feeds has a zero there, which is found without borrows between bytes.
ChunkScan Scan(const char* bytes, std::size_t size) {
  ChunkScan scan;
  uint64_t high = 0;
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + at, sizeof word);
    high |= word;
    const uint64_t other = word ^ (kLowBits * '\n');
    const uint64_t nonZero = (((other & ~kHighBits) + ~kHighBits) | other) & kHighBits;
    // One bit per line feed, at the bottom of its byte; the product sums them in the top
    // byte (no popcount instruction is assumed).
    scan.lines += (((~nonZero & kHighBits) >> 7) * kLowBits) >> 56;
  }
  for (; at < size; ++at) {
    high |= static_cast<unsigned char>(bytes[at]);
    scan.lines += bytes[at] == '\n' ? 1 : 0;
  }
  scan.ascii = (high & kHighBits) == 0;
  return scan;
}

// The length of the well-formed UTF-8 sequence at bytes[0, size): 1 to 4; 0 when the
// bytes there are not the start of one (then one byte is replaced); -1 when they begin one
// that the end of the bytes cuts off.
int SequenceLength(const unsigned char* bytes, std::size_t size) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) == size) return -1;
    const unsigned char next = bytes[i];
    if (next < low || next > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

}  // namespace

Utf8Mending::Utf8Mending(std::streambuf& source) : source_(source), raw_(kChunkSize) {
  setg(nullptr, nullptr, nullptr);
}

void Utf8Mending::NoteMended(uint64_t line) {
  if (line == lastMendedLine_) return;
  lastMendedLine_ = line;
  if (mendedLines_++ == 0) firstMendedLine_ = line;
}

// Lines are counted up to each replaced byte from the one before, so that a chunk full of
// them is still read once.
void Utf8Mending::Mend(std::size_t end) {
  mended_.clear();
  mended_.reserve(end + end / 8);
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw_.data());
  uint64_t line = line_;
  std::size_t counted = 0;  // bytes whose line feeds `line` counts
  for (std::size_t at = 0; at < end;) {
    const int length = SequenceLength(bytes + at, end - at);
    if (length > 0) {
      mended_.append(raw_.data() + at, static_cast<std::size_t>(length));
      at += static_cast<std::size_t>(length);
      continue;
    }
    line += static_cast<uint64_t>(std::count(raw_.data() + counted, raw_.data() + at, '\n'));
    counted = at;
    NoteMended(line);
    mended_ += kReplacement;
    ++at;
  }
}

// A pipe gives what its writer has written so far: the reader must see those records
// without waiting for a whole chunk, or a run fed slowly would wait instead of grouping.
// A regular file says how much of it is left, and is read a chunk at a time.
std::streamsize Utf8Mending::ReadAvailable(char* into, std::size_t room) {
  std::streamsize available = source_.in_avail();
  if (available <= 0) {
    if (traits_type::eq_int_type(source_.sgetc(), traits_type::eof())) return 0;
    available = std::max<std::streamsize>(source_.in_avail(), 1);
  }
  return source_.sgetn(into, std::min(available, static_cast<std::streamsize>(room)));
}

// A sequence cut off by the end of a chunk is carried into the next one; at the end of
// the input it is replaced like any other. A chunk that needs no mending is handed out
// where it was read.
bool Utf8Mending::Fill() {
  const std::size_t carried = size_ - handedOut_;
  std::memmove(raw_.data(), raw_.data() + handedOut_, carried);
  const std::streamsize got = ReadAvailable(raw_.data() + carried, raw_.size() - carried);
  size_ = carried + static_cast<std::size_t>(std::max<std::streamsize>(got, 0));
  handedOut_ = 0;
  if (size_ == 0) return false;
  const bool ended = got <= 0;
  // Where a cut sequence starts: at most three bytes before the end.
  std::size_t keep = size_;
  if (!ended) {
    for (std::size_t back = 1; back <= 3 && back <= size_; ++back) {
      const auto byte = static_cast<unsigned char>(raw_[size_ - back]);
      if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      if (byte >= 0xC0 &&
          SequenceLength(reinterpret_cast<const unsigned char*>(raw_.data()) + size_ - back, back) <
              0) {
        keep = size_ - back;
      }
      break;
    }
  }
  handedOut_ = keep;
  char* begin = raw_.data();
  char* end = begin + keep;
  const ChunkScan scan = Scan(begin, keep);
  if (!scan.ascii) {
    Mend(keep);
    begin = mended_.data();
    end = begin + mended_.size();
  }
  line_ += scan.lines;
  if (begin == end) return Fill();  // only a cut sequence was read: read on
  setg(begin, begin, end);
  return true;
}

Utf8Mending::int_type Utf8Mending::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!Fill()) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

std::streamsize Utf8Mending::showmanyc() { return source_.in_avail() > 0 ? 1 : 0; }

std::string Utf8Mending::Warning() const {
  if (mendedLines_ == 0) return {};
  std::string text =
      "line " + std::to_string(firstMendedLine_) + " of the input holds bytes that are not UTF-8";
  if (mendedLines_ > 1) {
    text += mendedLines_ == 2 ? " (and so does 1 other line)"
                              : " (and so do " + std::to_string(mendedLines_ - 1) + " other lines)";
  }
  return text + "; each such byte was read as U+FFFD, the replacement character";
}

}  // namespace grouper::host
