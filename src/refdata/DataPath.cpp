/*
 * Asks the filesystem for a path's type without opening it, reduces that to a PathKind, and takes
 * the length of regular files only. Filesystem errors come back as kMissing rather than as
 * exceptions. NotARegularFile then words a refused kind for a message.
 */
#include "refdata/DataPath.h"

#include <filesystem>
#include <system_error>

namespace grouper {
namespace {

PathKind KindOf(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::regular:
      return PathKind::kRegularFile;
    case file_type::directory:
      return PathKind::kFolder;
    case file_type::fifo:
      return PathKind::kFifo;
    case file_type::character:
    case file_type::block:
      return PathKind::kDevice;
    case file_type::socket:
      return PathKind::kSocket;
    case file_type::none:
    case file_type::not_found:
      return PathKind::kMissing;
    default:
      return PathKind::kOther;
  }
}

}  // namespace

DataPath ExamineDataPath(const std::string& path) {
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  DataPath examined;
  examined.kind = failure ? PathKind::kMissing : KindOf(status.type());
  if (examined.kind != PathKind::kRegularFile) return examined;
  // The file can vanish after the status call, so a failure here turns the kind back to kMissing.
  // bytes then stays 0, because file_size returns the largest uintmax_t on error.
  const std::uintmax_t bytes = std::filesystem::file_size(path, failure);
  if (failure) {
    examined.kind = PathKind::kMissing;
    return examined;
  }
  examined.bytes = static_cast<uint64_t>(bytes);
  return examined;
}

std::string NotARegularFile(PathKind kind) {
  std::string_view what;
  switch (kind) {
    case PathKind::kFolder:
      what = "a folder";
      break;
    case PathKind::kFifo:
      what = "a FIFO";
      break;
    case PathKind::kDevice:
      what = "a device";
      break;
    case PathKind::kSocket:
      what = "a socket";
      break;
    // kOther has no more exact name to give; the two kinds the precondition excludes share its
    // wording.
    case PathKind::kOther:
    case PathKind::kMissing:
    case PathKind::kRegularFile:
      return "it is not a regular file";
  }
  return "it is " + std::string(what) + ", not a regular file";
}

}  // namespace grouper
