// The manifest that the data tool writes beside the six enciphered files: each file's
// SHA-256 digest, one line each in the form sha256sum writes and checks
// ("<64 hex digits>  Lists.csv.enc"). It catches a file damaged or changed after it was
// enciphered; it is no seal against someone who rewrites the manifest too.
#ifndef GROUPER_REFDATA_DATAMANIFEST_H_
#define GROUPER_REFDATA_DATAMANIFEST_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace grouper {

// The manifest's file name in the data folder.
inline constexpr std::string_view kManifestName = "SHA256SUMS";

// The longest manifest that is read: six lines need a few hundred bytes.
inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;

class DataManifest {
 public:
  // Reads a manifest's text. Returns nothing, with `problem` saying which line is not a
  // digest and a file name, when it is not one. Blank lines are passed over, and a line
  // may end with CR LF; a name may be marked binary ("*Lists.csv.enc").
  static std::optional<DataManifest> Parse(std::string_view text, std::string& problem);

  // Adds the line for `name` to a manifest's text.
  static void AppendLine(std::string& text, std::string_view name, std::string_view hexDigest);

  // The digest the manifest gives for `name`, in lower-case hexadecimal, or null.
  const std::string* Find(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> digests_;  // file name -> hex digest
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_DATAMANIFEST_H_
