// A data defect that stops the loading of the reference data: the message of the check
// that failed, the name in the data that it could not find, and the file that should
// have held that name.
#ifndef GROUPER_REFDATA_LOADERROR_H_
#define GROUPER_REFDATA_LOADERROR_H_

#include <optional>
#include <string>

#include "refdata/ReferenceFiles.h"

namespace grouper {

struct LoadError {
  std::string message;       // the system's own text, for example "ImportCombination - ..."
  std::string name;          // the rule or list name that is missing, as read
  ReferenceFileIndex cause;  // the file whose table lacks the name
};

// What an importer that can meet a fatal defect returns: nullopt when the file was read.
using ImportOutcome = std::optional<LoadError>;

}  // namespace grouper

#endif  // GROUPER_REFDATA_LOADERROR_H_
