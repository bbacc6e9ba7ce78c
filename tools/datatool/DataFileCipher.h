// Enciphering and deciphering reference data files the way the plug-in reads them:
// Blowfish in electronic-codebook mode over whole 8-byte blocks, zero fill at the end.
#ifndef GROUPER_TOOLS_DATATOOL_DATAFILECIPHER_H_
#define GROUPER_TOOLS_DATATOOL_DATAFILECIPHER_H_

#include <string>
#include <string_view>

#include "refdata/Blowfish.h"

namespace grouper::datatool {

// The enciphered form of `plain`: a text that does not end with a line feed gets one
// (an empty text stays empty), then zero bytes up to a whole number of blocks. The fill
// lies after the last line feed, so the reader takes it for one short row that ends the
// file and it never joins a value.
std::string EncipherText(std::string_view plain, std::string_view key);
// The same with a cipher already set up from the key, for callers that encipher often.
std::string EncipherText(std::string_view plain, const Blowfish& cipher);

// The plain text of an enciphered file: every block deciphered (a last partial block with
// zero fill, as the plug-in does), and the zero fill after the last line feed removed.
std::string DecipherText(std::string_view enciphered, std::string_view key);

// Reads a whole file as raw bytes. False, with `error` set, when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error);
// Writes `contents` as the whole file. False, with `error` set, when it cannot be written.
bool WriteWholeFile(const std::string& path, std::string_view contents, std::string& error);

// Enciphers (or deciphers) the file `from` into `to`. False, with `error` naming the file,
// when either cannot be read or written.
bool EncipherFile(const std::string& from, const std::string& to, std::string_view key,
                  std::string& error);
bool DecipherFile(const std::string& from, const std::string& to, std::string_view key,
                  std::string& error);

// Enciphers the six plain files of `plainFolder` ("Lists.csv", ...) into their enciphered
// names ("Lists.csv.enc", ...) in `outFolder`, which is created when missing, and writes
// beside them the manifest SHA256SUMS of their digests, which the load checks. Folder
// paths may end with a separator or not. False at the first file that fails, with `error`
// set; a missing plain file is such a failure.
bool EncipherFolder(const std::string& plainFolder, const std::string& outFolder,
                    std::string_view key, std::string& error);
// The reverse: the six enciphered files of `encFolder` deciphered into their plain names.
bool DecipherFolder(const std::string& encFolder, const std::string& outFolder,
                    std::string_view key, std::string& error);

}  // namespace grouper::datatool

#endif  // GROUPER_TOOLS_DATATOOL_DATAFILECIPHER_H_
