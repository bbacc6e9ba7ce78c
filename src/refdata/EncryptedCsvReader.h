// Reads one enciphered reference data file: deciphers it chunk by chunk and cuts the
// plain text into rows of fields, with quotes as grouping marks only.
#ifndef GROUPER_REFDATA_ENCRYPTEDCSVREADER_H_
#define GROUPER_REFDATA_ENCRYPTEDCSVREADER_H_

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/Blowfish.h"
#include "refdata/CsvFormat.h"

namespace grouper {

class EncryptedCsvReader {
 public:
  static constexpr std::size_t kChunkSize = 4096;

  EncryptedCsvReader();
  ~EncryptedCsvReader();
  EncryptedCsvReader(const EncryptedCsvReader&) = delete;
  EncryptedCsvReader& operator=(const EncryptedCsvReader&) = delete;

  // Sets the cipher up with `key`, opens `path` for raw bytes and, when the format asks
  // for it, passes over the header line (everything up to the first line feed of the
  // first chunk, or the whole chunk when it holds none). False when the file cannot be
  // opened or reading it fails at once. Closes any file opened before.
  bool Open(const std::string& path, std::string_view key, CsvFormat format);

  // Reads the next row and returns its number of fields, or 0 at the end of the data. A
  // last line without a line feed is a row when its last field is not empty.
  // REQUIRES: Open returned true.
  std::size_t NextRow();

  // The fields of the row that NextRow read last; valid until the next call.
  std::span<const std::string> Fields() const { return {fields_.data(), fieldCount_}; }

  // True when reading the file failed (an input error, not the end of the data).
  bool ReadFailed() const { return readFailed_; }

  // Closes the file and releases the buffers.
  void Close();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  bool FillBuffer();
  void AddField();
  // Starts a new, empty field, reusing the storage of an earlier row's field.
  void StartField() {
    if (fieldCount_ < fields_.size()) {
      fields_[fieldCount_++].clear();
    } else {
      AddField();
    }
  }

  std::unique_ptr<Blowfish> cipher_;                 // set up from the key by Open
  std::unique_ptr<std::FILE, FileCloser> file_;      // the open data file, raw bytes
  std::unique_ptr<uint8_t[]> buffer_;                // one deciphered chunk
  std::size_t valid_ = 0;                            // bytes of the chunk that hold data
  std::size_t position_ = 0;                         // next unread byte of the chunk
  bool lastReadFull_ = true;                         // the last read gave a whole chunk
  bool readFailed_ = false;                          // the stream reported an error
  CsvFormat format_;
  std::array<uint8_t, 256> stops_{};                 // per byte: kStopsOutside | kStopsInside
  std::vector<std::string> fields_;                  // reused from row to row
  std::size_t fieldCount_ = 0;                       // fields of the current row
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_ENCRYPTEDCSVREADER_H_
