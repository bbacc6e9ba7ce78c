#include "DataFileCipher.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "refdata/Blowfish.h"
#include "refdata/DataManifest.h"
#include "refdata/DataPath.h"
#include "refdata/ReferenceFiles.h"
#include "refdata/Sha256.h"

namespace grouper::datatool {
namespace {

constexpr std::size_t kBlock = Blowfish::kBlockSize;

// The cipher works in place through this pointer, which a later resize of the string may
// invalidate.
uint8_t* Bytes(std::string& text) { return reinterpret_cast<uint8_t*>(text.data()); }

using FileConversion = std::string (*)(std::string_view, std::string_view);

// Converts the file `from` into `to`; when `manifest` is given, adds the line with the
// digest of what was written to it.
bool ConvertFile(const std::string& from, const std::filesystem::path& to, std::string_view key,
                 FileConversion convert, std::string& error, std::string* manifest = nullptr) {
  std::string contents;
  if (!ReadWholeFile(from, contents, error)) return false;
  const std::string converted = convert(contents, key);
  if (manifest != nullptr) {
    DataManifest::AppendLine(*manifest, to.filename().string(), Sha256::HexOf(converted));
  }
  return WriteWholeFile(to.string(), converted, error);
}

// Converts the six files of `fromFolder` into `toFolder`: from their plain names to
// their enciphered names when enciphering, the other way round otherwise. Enciphering
// writes the manifest of the files' digests after them, so that it never names a file
// that is not complete; a manifest left from before is removed first.
bool ConvertFolder(const std::string& fromFolder, const std::string& toFolder, std::string_view key,
                   FileConversion convert, bool enciphering, std::string& error) {
  const std::filesystem::path target(toFolder);
  std::error_code failure;
  std::filesystem::create_directories(target, failure);
  if (failure) {
    error = "cannot create the folder " + toFolder + ": " + failure.message();
    return false;
  }
  const std::filesystem::path manifestPath = target / kManifestName;
  if (enciphering) {
    std::filesystem::remove(manifestPath, failure);
    if (failure) {
      error = "cannot remove the old " + manifestPath.string() + ": " + failure.message();
      return false;
    }
  }
  std::string manifest;
  for (const ReferenceFile& file : kReferenceFiles) {
    const std::string_view fromName = enciphering ? file.plainName : file.name;
    const std::string_view toName = enciphering ? file.name : file.plainName;
    const std::filesystem::path from = std::filesystem::path(fromFolder) / fromName;
    if (!ConvertFile(from.string(), target / toName, key, convert, error,
                     enciphering ? &manifest : nullptr)) {
      return false;
    }
  }
  return !enciphering || WriteWholeFile(manifestPath.string(), manifest, error);
}

}  // namespace

std::string EncipherText(std::string_view plain, std::string_view key) {
  return EncipherText(plain, Blowfish(key));
}

std::string EncipherText(std::string_view plain, const Blowfish& cipher) {
  std::string text(plain);
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  // Rounds up to whole blocks: "a,b" with its line feed is 4 bytes and grows to 8, while 16 bytes
  // stay 16.
  text.resize((text.size() + kBlock - 1) / kBlock * kBlock, '\0');
  cipher.EncipherBlocks(Bytes(text), text.size() / kBlock);
  return text;
}

std::string DecipherText(std::string_view enciphered, std::string_view key) {
  std::string text(enciphered);
  // The true length is kept so that padding added for a partial last block is cut off again: 12
  // bytes are deciphered as 16, then shortened to 12.
  const std::size_t length = text.size();
  text.resize((length + kBlock - 1) / kBlock * kBlock, '\0');
  Blowfish(key).DecipherBlocks(Bytes(text), text.size() / kBlock);
  text.resize(length);
  const std::size_t lastLineFeed = text.rfind('\n');
  const std::size_t fillStart = lastLineFeed == std::string::npos ? 0 : lastLineFeed + 1;
  // Cuts only when nothing but zero bytes follows the last line feed; any other tail is kept
  // whole. For "a,b", a line feed and four zeros, fillStart is 4 and 4 bytes remain. A line feed
  // added when enciphering is not removed.
  if (text.find_first_not_of('\0', fillStart) == std::string::npos) text.resize(fillStart);
  return text;
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error) {
  // Neither a FIFO nor a device such as /dev/zero is read: either could keep the tool
  // waiting or reading for ever.
  const DataPath examined = ExamineDataPath(path);
  // A missing path passes on purpose, so that the failed open below reports it.
  if (examined.kind != PathKind::kMissing && examined.kind != PathKind::kRegularFile) {
    error = "cannot read " + path + ": " + NotARegularFile(examined.kind);
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view contents, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // Flushing pushes buffered bytes out, so a late write error shows here; a failed open or write
  // has already set the stream's state and is caught by the same test.
  if (!file.flush()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool EncipherFile(const std::string& from, const std::string& to, std::string_view key,
                  std::string& error) {
  return ConvertFile(from, std::filesystem::path(to), key, &EncipherText, error);
}

bool DecipherFile(const std::string& from, const std::string& to, std::string_view key,
                  std::string& error) {
  return ConvertFile(from, std::filesystem::path(to), key, &DecipherText, error);
}

bool EncipherFolder(const std::string& plainFolder, const std::string& outFolder,
                    std::string_view key, std::string& error) {
  return ConvertFolder(plainFolder, outFolder, key, &EncipherText, true, error);
}

bool DecipherFolder(const std::string& encFolder, const std::string& outFolder,
                    std::string_view key, std::string& error) {
  // The flag must agree with the conversion: false reads the enciphered names and writes the plain
  // ones.
  return ConvertFolder(encFolder, outFolder, key, &DecipherText, false, error);
}

}  // namespace grouper::datatool
