#include "refdata/EncryptedCsvReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace grouper {
namespace {

constexpr uint8_t kLineFeed = 0x0A;

// The bytes that end a run of ordinary bytes, outside and inside quotes.
constexpr uint8_t kStopsOutside = 1;
constexpr uint8_t kStopsInside = 2;

// Eight bytes taken as one word, so that a run is searched eight bytes at a time.
constexpr std::size_t kWordBytes = sizeof(uint64_t);
constexpr uint64_t kLowBits = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// What a byte of the plain text is, for the check that the text is text. A lead byte of
// UTF-8 says how many continuation bytes follow, and the first of them may be confined to
// a narrower range (no overlong forms, no surrogates, nothing above U+10FFFF).
enum ByteKind : uint8_t { kText, kNonText, kLead2, kLead3, kLead4 };

constexpr std::array<uint8_t, 256> kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (std::size_t byte = 0; byte < kinds.size(); ++byte) {
    if (byte == '\t' || byte == '\n' || byte == '\r' || (byte >= 0x20 && byte < 0x7F)) {
      kinds[byte] = kText;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      kinds[byte] = kLead2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      kinds[byte] = kLead3;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      kinds[byte] = kLead4;
    } else {
      kinds[byte] = kNonText;  // controls, DEL, stray continuation bytes, C0, C1, F5-FF
    }
  }
  return kinds;
}();

// The range of the first continuation byte after `lead`.
constexpr uint8_t FirstContinuationLow(uint8_t lead) {
  return lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
}
constexpr uint8_t FirstContinuationHigh(uint8_t lead) {
  return lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
}

// The word whose every byte is `byte`.
constexpr uint64_t Repeated(uint8_t byte) { return kLowBits * byte; }

// A word with the high bit set in the bytes of `word` that equal the repeated byte of
// `pattern`. A borrow can also set it in bytes above (later than) the first equal byte,
// but never below it, so the lowest set bit always marks the first equal byte.
constexpr uint64_t EqualBytes(uint64_t word, uint64_t pattern) {
  const uint64_t difference = word ^ pattern;
  return (difference - kLowBits) & ~difference & kHighBits;
}

// The high bit of each byte of `word` that is zero, exactly: no borrow or carry crosses
// from one byte into the next.
constexpr uint64_t ZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = ~kHighBits;
  return ~(((word & kLow7) + kLow7) | word) & kHighBits;
}

// Whether every byte of `word` is printable ASCII (0x20 to 0x7E) or a line feed, the bytes
// of nearly every file, so that rows pass eight bytes at a time without a branch between
// them. A byte below 0x20 has the high bit clear in its low seven bits plus 0x60; the sum
// never carries into the next byte.
constexpr bool AllPlainText(uint64_t word) {
  constexpr uint64_t kLow7 = ~kHighBits;
  const uint64_t control = ~((word & kLow7) + Repeated(0x60)) & ~word & kHighBits;
  const uint64_t lineFeeds = ZeroBytes(word ^ Repeated(kLineFeed));
  const uint64_t deletes = ZeroBytes(word ^ Repeated(0x7F));
  return ((word & kHighBits) | (control & ~lineFeeds) | deletes) == 0;
}

}  // namespace

EncryptedCsvReader::EncryptedCsvReader() = default;
EncryptedCsvReader::~EncryptedCsvReader() = default;

bool EncryptedCsvReader::Open(const std::string& path, std::string_view key, CsvFormat format,
                              Sha256* rawDigest) {
  Close();
  failure_ = OpenFailure::kNone;
  rawDigest_ = rawDigest;
  // A FIFO would block the open until some writer appears, a device such as /dev/zero
  // would never end: what is not a regular file is refused before it is opened.
  path_ = ExamineDataPath(path);
  if (path_.kind == PathKind::kMissing) {
    failure_ = OpenFailure::kCannotOpen;
    return false;
  }
  if (path_.kind != PathKind::kRegularFile) {
    failure_ = OpenFailure::kNotARegularFile;
    return false;
  }
  if (path_.bytes % Blowfish::kBlockSize != 0) {
    failure_ = OpenFailure::kPartialBlock;
    return false;
  }
  format_ = format;
  stops_.fill(0);
  stops_[kLineFeed] |= kStopsOutside;
  stops_[static_cast<uint8_t>(format.delimiter)] |= kStopsOutside;
  stops_[static_cast<uint8_t>(format.quote)] |= kStopsOutside | kStopsInside;
  lineFeedWord_ = Repeated(kLineFeed);
  delimiterWord_ = Repeated(static_cast<uint8_t>(format.delimiter));
  quoteWord_ = Repeated(static_cast<uint8_t>(format.quote));
  // A reader that opens one file after another under the same key sets its cipher up once.
  if (cipher_ == nullptr || key != cipherKey_) {
    cipher_ = std::make_unique<Blowfish>(key);
    cipherKey_.assign(key);
  }
  buffer_ = std::make_unique<uint8_t[]>(kChunkSize);
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (file_ == nullptr) {
    failure_ = OpenFailure::kCannotOpen;
    return false;
  }
  // The first chunk is read at once, so that a stream that fails from the start fails the
  // open rather than reading as an empty file.
  FillBuffer();
  if (readFailed_) {
    failure_ = OpenFailure::kReadFailed;
    return false;
  }
  if (format_.skipHeader != 0) {
    const uint8_t* begin = buffer_.get();
    const uint8_t* end = begin + std::min(valid_, kHeaderBytes);
    const uint8_t* lineFeed = std::find(begin, end, kLineFeed);
    position_ = static_cast<std::size_t>((lineFeed == end ? end : lineFeed + 1) - begin);
    headerNonText_ = TakeNonTextBefore(position_);
  }
  return true;
}

void EncryptedCsvReader::Close() {
  file_.reset();  // the cipher stays set up for the next Open under the same key
  buffer_.reset();
  fields_.clear();
  fields_.shrink_to_fit();
  storage_.clear();
  storage_.shrink_to_fit();
  copied_.clear();
  copied_.shrink_to_fit();
  fieldCount_ = 0;
  valid_ = 0;
  position_ = 0;
  fieldStart_ = 0;
  lastReadFull_ = true;
  readFailed_ = false;
  rowUnterminated_ = false;
  rowTooLong_ = false;
  rowNonText_ = false;
  headerNonText_ = false;
  rawDigest_ = nullptr;
  nonText_.clear();
  nonText_.shrink_to_fit();
  nonTextNext_ = 0;
  utf8Needed_ = 0;
}

void EncryptedCsvReader::DigestRest() {
  if (rawDigest_ == nullptr || file_ == nullptr || buffer_ == nullptr) return;
  while (lastReadFull_ && !readFailed_) {
    const std::size_t read = std::fread(buffer_.get(), 1, kChunkSize, file_.get());
    readFailed_ = std::ferror(file_.get()) != 0;
    lastReadFull_ = read == kChunkSize;
    rawDigest_->Update(buffer_.get(), read);
  }
  valid_ = 0;
  position_ = 0;
}

// Reads and deciphers the next chunk. A last block of fewer than eight file bytes (a file
// that grew after Open examined it) is deciphered with zero bytes after them, so that what
// it yields depends on the file alone; only the bytes read are used.
bool EncryptedCsvReader::FillBuffer() {
  valid_ = 0;
  position_ = 0;
  if (file_ == nullptr || !lastReadFull_ || readFailed_) return false;
  const std::size_t read = std::fread(buffer_.get(), 1, kChunkSize, file_.get());
  if (std::ferror(file_.get()) != 0) {
    readFailed_ = true;
    return false;
  }
  lastReadFull_ = read == kChunkSize;
  if (rawDigest_ != nullptr) rawDigest_->Update(buffer_.get(), read);
  const std::size_t blocks = (read + Blowfish::kBlockSize - 1) / Blowfish::kBlockSize;
  std::memset(buffer_.get() + read, 0, blocks * Blowfish::kBlockSize - read);
  cipher_->DecipherBlocks(buffer_.get(), blocks);
  valid_ = read;
  MarkNonText();
  return read > 0;
}

// Printable ASCII and line feeds, which are nearly all of any data file, are passed over
// eight bytes at a time; the other bytes one at a time. A UTF-8 sequence that another byte breaks
// off (a line feed, the end of the data) is noted at that byte, which is then looked at afresh.
void EncryptedCsvReader::MarkNonText() {
  nonText_.clear();
  nonTextNext_ = 0;
  const uint8_t* bytes = buffer_.get();
  for (std::size_t i = 0; i < valid_; ++i) {
    if (utf8Needed_ == 0) {
      while (i + kWordBytes <= valid_) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, kWordBytes);
        if (!AllPlainText(word)) break;
        i += kWordBytes;
      }
      if (i == valid_) break;
    }
    const uint8_t byte = bytes[i];
    if (utf8Needed_ != 0) {
      if (byte >= utf8Low_ && byte <= utf8High_) {
        --utf8Needed_;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
        continue;
      }
      nonText_.push_back(static_cast<uint32_t>(i));
      utf8Needed_ = 0;
    }
    switch (kByteKinds[byte]) {
      case kText:
        break;
      case kNonText:
        nonText_.push_back(static_cast<uint32_t>(i));
        break;
      default:
        utf8Needed_ = kByteKinds[byte] - kLead2 + 1;
        utf8Low_ = FirstContinuationLow(byte);
        utf8High_ = FirstContinuationHigh(byte);
        break;
    }
  }
  if (utf8Needed_ != 0 && !lastReadFull_ && valid_ != 0) {
    nonText_.push_back(static_cast<uint32_t>(valid_ - 1));  // the data ends inside a sequence
    utf8Needed_ = 0;
  }
}

bool EncryptedCsvReader::TakeNonTextBefore(std::size_t end) {
  bool found = false;
  while (nonTextNext_ < nonText_.size() && nonText_[nonTextNext_] < end) {
    found = true;
    ++nonTextNext_;
  }
  return found;
}

void EncryptedCsvReader::AddField() {
  fields_.emplace_back();
  storage_.emplace_back();
  copied_.push_back(0);
}

void EncryptedCsvReader::EndField(std::size_t end, bool copying) {
  const std::size_t index = fieldCount_ - 1;
  copied_[index] = copying ? 1 : 0;
  fields_[index] = copying ? std::string_view(storage_[index])
                           : std::string_view(ChunkText() + fieldStart_, end - fieldStart_);
}

void EncryptedCsvReader::CopyField(std::size_t end) {
  storage_[fieldCount_ - 1].assign(ChunkText() + fieldStart_, end - fieldStart_);
}

void EncryptedCsvReader::KeepRowFields(std::size_t end, bool copying) {
  const std::size_t current = fieldCount_ - 1;
  for (std::size_t index = 0; index < current; ++index) {
    if (copied_[index] != 0) continue;
    storage_[index].assign(fields_[index]);
    fields_[index] = storage_[index];
    copied_[index] = 1;
  }
  if (!copying) CopyField(end);
}

// Little-endian machines look at eight bytes at a time, where the first byte in memory is
// the lowest of the word; the last bytes of the chunk, and every byte on other machines,
// one at a time.
std::size_t EncryptedCsvReader::FindStop(const uint8_t* bytes, std::size_t position,
                                         std::size_t end, bool inQuotes) const {
  if constexpr (std::endian::native == std::endian::little) {
    for (; position + kWordBytes <= end; position += kWordBytes) {
      uint64_t word = 0;
      std::memcpy(&word, bytes + position, kWordBytes);
      uint64_t stops = EqualBytes(word, quoteWord_);
      if (!inQuotes) stops |= EqualBytes(word, delimiterWord_) | EqualBytes(word, lineFeedWord_);
      if (stops != 0) return position + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    }
  }
  const uint8_t stop = inQuotes ? kStopsInside : kStopsOutside;
  while (position < end && (stops_[bytes[position]] & stop) == 0) ++position;
  return position;
}

std::size_t EncryptedCsvReader::RefuseLongRow() {
  rowTooLong_ = true;
  rowUnterminated_ = false;
  fieldCount_ = 0;
  valid_ = 0;
  position_ = 0;
  lastReadFull_ = false;  // nothing more is read
  return 0;
}

std::size_t EncryptedCsvReader::NextRow() {
  if (rowTooLong_ || buffer_ == nullptr) return 0;  // after a long row or a failed Open
  fieldCount_ = 0;
  rowUnterminated_ = false;
  rowNonText_ = false;
  StartField(position_);
  bool inQuotes = false;
  bool copying = false;  // the current field is built in its storage, not viewed in the chunk
  // The row's length is counted only when it runs past the end of a chunk: a row inside
  // one chunk is shorter than the bound.
  std::size_t rowStart = position_;  // chunk byte where the row starts; 0 in later chunks
  std::size_t earlierBytes = 0;      // bytes of the row in earlier chunks
  const auto quote = static_cast<uint8_t>(format_.quote);
  const auto delimiter = static_cast<uint8_t>(format_.delimiter);
  // The scan works on locals: the chunk's bytes may alias any member, so a member used
  // as the position would be stored and reloaded at every byte.
  const uint8_t* bytes = buffer_.get();
  std::size_t position = position_;
  for (;;) {
    if (position == valid_) {
      earlierBytes += valid_ - rowStart;
      rowStart = 0;
      if (earlierBytes > kMaxRowBytes) return RefuseLongRow();
      if (TakeNonTextBefore(valid_)) rowNonText_ = true;
      KeepRowFields(position, copying);
      copying = true;
      if (!FillBuffer()) break;
      bytes = buffer_.get();
      position = 0;
    }
    // Ordinary bytes are taken a run at a time.
    const std::size_t runStart = position;
    position = FindStop(bytes, position, valid_, inQuotes);
    if (copying) {
      storage_[fieldCount_ - 1].append(reinterpret_cast<const char*>(bytes + runStart),
                                       position - runStart);
    }
    if (position == valid_) continue;
    const uint8_t byte = bytes[position++];
    if (byte == quote) {
      // The quote is dropped, so the field's text is no longer one piece of the chunk.
      if (!copying) CopyField(position - 1);
      copying = true;
      inQuotes = !inQuotes;
      continue;
    }
    EndField(position - 1, copying);
    if (byte != delimiter) {
      if (earlierBytes != 0 && earlierBytes + (position - 1 - rowStart) > kMaxRowBytes) {
        return RefuseLongRow();
      }
      position_ = position;
      if (TakeNonTextBefore(position)) rowNonText_ = true;
      return fieldCount_;  // the line feed that ends the row
    }
    StartField(position);
    copying = false;
  }
  // The data has ended: a last line without a line feed counts only when its last field
  // holds something. Every field is in its own storage by now.
  EndField(0, true);
  if (!fields_[fieldCount_ - 1].empty()) {
    rowUnterminated_ = true;
    return fieldCount_;
  }
  fieldCount_ = 0;
  return 0;
}

}  // namespace grouper
