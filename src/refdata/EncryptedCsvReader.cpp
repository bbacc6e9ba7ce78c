#include "refdata/EncryptedCsvReader.h"

#include <algorithm>
#include <cstring>

namespace grouper {
namespace {

constexpr uint8_t kLineFeed = 0x0A;

// The bytes that end a run of ordinary bytes, outside and inside quotes.
constexpr uint8_t kStopsOutside = 1;
constexpr uint8_t kStopsInside = 2;

}  // namespace

EncryptedCsvReader::EncryptedCsvReader() = default;
EncryptedCsvReader::~EncryptedCsvReader() = default;

bool EncryptedCsvReader::Open(const std::string& path, std::string_view key, CsvFormat format) {
  Close();
  format_ = format;
  stops_.fill(0);
  stops_[kLineFeed] |= kStopsOutside;
  stops_[static_cast<uint8_t>(format.delimiter)] |= kStopsOutside;
  stops_[static_cast<uint8_t>(format.quote)] |= kStopsOutside | kStopsInside;
  cipher_ = std::make_unique<Blowfish>(key);
  buffer_ = std::make_unique<uint8_t[]>(kChunkSize);
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (file_ == nullptr) return false;
  // The first chunk is read at once, so that a stream that fails from the start (a folder
  // of that name, say) fails the open rather than reading as an empty file.
  FillBuffer();
  if (readFailed_) return false;
  if (format_.skipHeader != 0) {
    const uint8_t* begin = buffer_.get();
    const uint8_t* lineFeed = std::find(begin, begin + valid_, kLineFeed);
    position_ = lineFeed == begin + valid_ ? valid_ : static_cast<std::size_t>(lineFeed - begin) + 1;
  }
  return true;
}

void EncryptedCsvReader::Close() {
  file_.reset();
  cipher_.reset();
  buffer_.reset();
  fields_.clear();
  fields_.shrink_to_fit();
  fieldCount_ = 0;
  valid_ = 0;
  position_ = 0;
  lastReadFull_ = true;
  readFailed_ = false;
}

// Reads and deciphers the next chunk. A last block of fewer than eight file bytes is
// deciphered with zero bytes after them, so that what it yields depends on the file alone;
// only the bytes read are used.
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
  const std::size_t blocks = (read + Blowfish::kBlockSize - 1) / Blowfish::kBlockSize;
  std::memset(buffer_.get() + read, 0, blocks * Blowfish::kBlockSize - read);
  cipher_->DecipherBlocks(buffer_.get(), blocks);
  valid_ = read;
  return read > 0;
}

void EncryptedCsvReader::AddField() {
  fields_.emplace_back();
  ++fieldCount_;
}

std::size_t EncryptedCsvReader::NextRow() {
  fieldCount_ = 0;
  StartField();
  bool inQuotes = false;
  const auto quote = static_cast<uint8_t>(format_.quote);
  const auto delimiter = static_cast<uint8_t>(format_.delimiter);
  while (position_ < valid_ || FillBuffer()) {
    const uint8_t* bytes = buffer_.get();
    while (position_ < valid_) {
      // Ordinary bytes are appended a run at a time.
      const std::size_t runStart = position_;
      const uint8_t stop = inQuotes ? kStopsInside : kStopsOutside;
      while (position_ < valid_ && (stops_[bytes[position_]] & stop) == 0) ++position_;
      fields_[fieldCount_ - 1].append(reinterpret_cast<const char*>(bytes + runStart),
                                      position_ - runStart);
      if (position_ == valid_) break;
      const uint8_t byte = bytes[position_++];
      if (byte == quote) {
        inQuotes = !inQuotes;
      } else if (byte == delimiter) {
        StartField();
      } else {
        return fieldCount_;  // the line feed that ends the row
      }
    }
  }
  // The data has ended: a last line without a line feed counts only when its last field
  // holds something.
  if (!fields_[fieldCount_ - 1].empty()) return fieldCount_;
  fieldCount_ = 0;
  return 0;
}

}  // namespace grouper
