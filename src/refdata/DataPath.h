// What a data path names, found out before the file is opened: only a regular file is
// read, so that a FIFO, a device or a folder can neither block the reader nor feed it
// without end.
#ifndef GROUPER_REFDATA_DATAPATH_H_
#define GROUPER_REFDATA_DATAPATH_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace grouper {

enum class PathKind { kMissing, kRegularFile, kFolder, kFifo, kDevice, kSocket, kOther };

struct DataPath {
  PathKind kind = PathKind::kMissing;  // kMissing also when the path cannot be examined
  uint64_t bytes = 0;                  // the file's length; 0 unless a regular file
};

// Examines `path`, following symbolic links.
DataPath ExamineDataPath(const std::string& path);

// Why a path of `kind` is not read, for a message: "it is a FIFO, not a regular file".
// REQUIRES: `kind` is neither kMissing nor kRegularFile.
std::string NotARegularFile(PathKind kind);

}  // namespace grouper

#endif  // GROUPER_REFDATA_DATAPATH_H_
