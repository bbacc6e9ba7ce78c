// The data tool's check of a folder of enciphered reference data: every file present and
// readable with the data key, the rows of each table, and whether every mode initialises.
#ifndef GROUPER_TOOLS_DATATOOL_DATACHECK_H_
#define GROUPER_TOOLS_DATATOOL_DATACHECK_H_

#include <ostream>
#include <string>

namespace grouper::datatool {

// `folder` with a path separator at its end, added when it has none.
std::string WithTrailingSeparator(std::string folder);

// Checks `folder` (which must end with its separator) and writes what it finds to `out`.
// True when every file reads to its end, the data loads and every mode initialises.
bool CheckFolder(const std::string& folder, std::ostream& out);

}  // namespace grouper::datatool

#endif  // GROUPER_TOOLS_DATATOOL_DATACHECK_H_
