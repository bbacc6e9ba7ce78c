// Reads one enciphered reference data file: deciphers it chunk by chunk and cuts the
// plain text into rows of fields, with quotes as grouping marks only. Only a regular file
// of whole cipher blocks is read, and no row may grow past a bound. It marks the rows that
// hold bytes that are no text (what a wrong key or a damaged block deciphers to), and may
// take the digest of the file's raw bytes as they are read.
#ifndef GROUPER_REFDATA_ENCRYPTEDCSVREADER_H_
#define GROUPER_REFDATA_ENCRYPTEDCSVREADER_H_

#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/Blowfish.h"
#include "refdata/CsvFormat.h"
#include "refdata/DataPath.h"
#include "refdata/Sha256.h"

namespace grouper {

class EncryptedCsvReader {
 public:
  // Bytes read and deciphered at a time.
  static constexpr std::size_t kChunkSize = std::size_t{64} << 10;
  // The most bytes a header line may have: a longer one ends after that many.
  static constexpr std::size_t kHeaderBytes = 4096;
  // The longest row, in bytes without its line feed: far beyond any row of real data, and
  // small enough that no file can make a row exhaust memory.
  static constexpr std::size_t kMaxRowBytes = std::size_t{1} << 20;

  // Why Open returned false.
  enum class OpenFailure {
    kNone,
    kCannotOpen,       // the path does not exist or the file cannot be opened
    kNotARegularFile,  // a folder, FIFO, device, ...: refused without opening it
    kPartialBlock,     // not a whole number of cipher blocks long: perhaps truncated
    kReadFailed,       // the first read failed
  };

  EncryptedCsvReader();
  ~EncryptedCsvReader();
  EncryptedCsvReader(const EncryptedCsvReader&) = delete;
  EncryptedCsvReader& operator=(const EncryptedCsvReader&) = delete;

  // Sets the cipher up with `key`, opens `path` for raw bytes and, when the format asks
  // for it, passes over the header line (everything up to the first line feed among the
  // first kHeaderBytes bytes, or all of those when they hold none). False, with Failure() saying
  // why, when `path` is not a regular file (it is then never opened), is not a whole
  // number of cipher blocks long, cannot be opened, or reading it fails at once. Closes
  // any file opened before. When `rawDigest` is given, every byte read from the file is
  // added to it as it stands, before it is deciphered.
  bool Open(const std::string& path, std::string_view key, CsvFormat format,
            Sha256* rawDigest = nullptr);

  // Why the last Open returned false; kNone after one that succeeded.
  OpenFailure Failure() const { return failure_; }
  // What the last Open found at its path: the kind and the length of the file.
  const DataPath& Path() const { return path_; }

  // Reads the next row and returns its number of fields, or 0 at the end of the data. A
  // last line without a line feed is a row when its last field is not empty. A row longer
  // than kMaxRowBytes ends the data: 0, with RowTooLong() true from then on.
  // REQUIRES: Open returned true.
  std::size_t NextRow();

  // True when the row NextRow read last was ended by the end of the data rather than by
  // a line feed.
  bool RowUnterminated() const { return rowUnterminated_; }

  // True when reading stopped at a row longer than kMaxRowBytes.
  bool RowTooLong() const { return rowTooLong_; }

  // True when the row NextRow read last (or, for HeaderHoldsNonText, the header line Open
  // passed over) holds a byte that is no text: a control byte other than tab and carriage
  // return, DEL, or a byte that is not part of well-formed UTF-8. Printable ASCII, the
  // separators and UTF-8 text such as "é" are text.
  bool RowHoldsNonText() const { return rowNonText_; }
  bool HeaderHoldsNonText() const { return headerNonText_; }

  // Reads what is left of the file without deciphering it, so that the digest given to
  // Open covers the whole file however early the rows stopped being read.
  void DigestRest();

  // The fields of the row that NextRow read last; valid until the next call of NextRow,
  // Open or Close.
  std::span<const std::string_view> Fields() const { return {fields_.data(), fieldCount_}; }

  // True when reading the file failed (an input error, not the end of the data).
  bool readFailed() const { return readFailed_; }

  // Closes the file and releases the buffers.
  void Close();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  bool FillBuffer();
  // Notes where the chunk just deciphered holds bytes that are no text.
  void MarkNonText();
  // Whether a byte noted by MarkNonText lies before byte `end` of the chunk; passes over
  // those that do.
  bool TakeNonTextBefore(std::size_t end);
  // Ends the data at a row that has grown too long: 0 fields, RowTooLong() true.
  std::size_t RefuseLongRow();
  const char* ChunkText() const { return reinterpret_cast<const char*>(buffer_.get()); }
  // Starts the next field of the row at byte `start` of the chunk, as a view of it.
  void StartField(std::size_t start) {
    if (fieldCount_ == fields_.size()) AddField();
    ++fieldCount_;
    fieldStart_ = start;
  }
  void AddField();
  // Ends the current field at byte `end` of the chunk; `copying` when it was built in its
  // storage.
  void EndField(std::size_t end, bool copying);
  // Copies the current field, the bytes from its start up to `end` of the chunk, into its
  // storage, to which the rest of it is then appended.
  void CopyField(std::size_t end);
  // Copies the fields of the row read so far into their storage, so that they outlive the
  // chunk; called before the next chunk replaces it.
  void KeepRowFields(std::size_t end, bool copying);
  // The first byte of bytes[position, end) that ends a run of ordinary bytes, or `end`.
  std::size_t FindStop(const uint8_t* bytes, std::size_t position, std::size_t end,
                       bool inQuotes) const;

  std::unique_ptr<Blowfish> cipher_;             // set up from the key by Open
  std::string cipherKey_;                        // the key cipher_ was set up from
  std::unique_ptr<std::FILE, FileCloser> file_;  // the open data file, raw bytes
  std::unique_ptr<uint8_t[]> buffer_;            // one deciphered chunk
  std::size_t valid_ = 0;                        // bytes of the chunk that hold data
  std::size_t position_ = 0;                     // next unread byte of the chunk
  bool lastReadFull_ = true;                     // the last read gave a whole chunk
  bool readFailed_ = false;                      // the stream reported an error
  bool rowUnterminated_ = false;                 // the last row ended with the data
  bool rowTooLong_ = false;                      // a row passed kMaxRowBytes
  bool rowNonText_ = false;                      // the last row holds a byte that is no text
  bool headerNonText_ = false;                   // the header line does
  Sha256* rawDigest_ = nullptr;                  // takes the raw bytes read; not owned
  std::vector<uint32_t> nonText_;                // chunk bytes that are no text, in order
  std::size_t nonTextNext_ = 0;                  // the first of them not yet passed over
  // A UTF-8 sequence may run from one chunk into the next: the continuation bytes it
  // still needs, and the range the next of them must lie in.
  unsigned utf8Needed_ = 0;
  uint8_t utf8Low_ = 0x80;
  uint8_t utf8High_ = 0xBF;
  OpenFailure failure_ = OpenFailure::kNone;  // why the last Open failed
  DataPath path_;                             // what the last Open found
  CsvFormat format_;
  std::array<uint8_t, 256> stops_{};  // per byte: kStopsOutside | kStopsInside
  uint64_t lineFeedWord_ = 0;         // the line feed in every byte
  uint64_t delimiterWord_ = 0;        // the delimiter in every byte
  uint64_t quoteWord_ = 0;            // the quote in every byte
  // Most fields are views of the chunk. A field that holds a quote or runs past the end
  // of the chunk is built in its own storage instead, which is reused from row to row.
  std::vector<std::string_view> fields_;  // the fields of the current row
  // A deque, so that adding a field never moves the texts that earlier fields view.
  std::deque<std::string> storage_;  // per field: its text when copied
  std::vector<uint8_t> copied_;      // per field: 1 when in storage_
  std::size_t fieldCount_ = 0;       // fields of the current row
  std::size_t fieldStart_ = 0;       // chunk byte where the current field starts
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_ENCRYPTEDCSVREADER_H_
