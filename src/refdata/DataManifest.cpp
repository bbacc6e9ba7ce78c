/*
 * Reads and writes the manifest's digest lines and finds a digest by file name. Parse cuts the
 * text into lines, has ReadLine check and split each, and files the digest under its name; the
 * first malformed line ends it with a message and no manifest. AppendLine writes the form that
 * Parse reads back.
 */
#include "refdata/DataManifest.h"

#include <algorithm>
#include <cctype>

#include "refdata/PrintableText.h"

namespace grouper {
namespace {

constexpr std::size_t kHexDigits = 64;

// The cast matters: isxdigit is undefined for the negative values a plain char can hold.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Splits one line into its digest and name; false when it is not such a line.
bool ReadLine(std::string_view line, std::string& digest, std::string& name) {
  // The shortest line has 67 bytes: 64 digits, a space, the mode character and one byte of name.
  if (line.size() < kHexDigits + 3 || line[kHexDigits] != ' ') return false;
  const std::string_view hex = line.substr(0, kHexDigits);
  if (!std::all_of(hex.begin(), hex.end(), IsHexDigit)) return false;
  const char mode = line[kHexDigits + 1];
  if (mode != ' ' && mode != '*') return false;
  digest = LowerCase(hex);
  name = std::string(line.substr(kHexDigits + 2));
  return true;
}

}  // namespace

std::optional<DataManifest> DataManifest::Parse(std::string_view text, std::string& problem) {
  DataManifest manifest;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos case end + 1 would wrap to 0, and a last line without a line feed would be
    // read for ever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string digest;
    std::string name;
    if (!ReadLine(line, digest, name)) {
      problem = "line " + std::to_string(lineNumber) + " (\"" + PrintableText(line.substr(0, 80)) +
                "\") is not a SHA-256 digest in hexadecimal followed by two spaces and a file name";
      return std::nullopt;
    }
    // A name listed twice keeps its later digest.
    manifest.digests_[name] = digest;
  }
  return manifest;
}

void DataManifest::AppendLine(std::string& text, std::string_view name,
                              std::string_view hexDigest) {
  text.append(hexDigest).append("  ").append(name).append("\n");
}

const std::string* DataManifest::Find(std::string_view name) const {
  auto found = digests_.find(name);
  return found == digests_.end() ? nullptr : &found->second;
}

}  // namespace grouper
