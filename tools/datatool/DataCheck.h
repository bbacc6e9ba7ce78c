// The data tool's check of a folder of enciphered reference data: what the load found in
// each file, the sizes of the tables, the defects that make the data damaged, and whether
// every mode initialises.
#ifndef GROUPER_TOOLS_DATATOOL_DATACHECK_H_
#define GROUPER_TOOLS_DATATOOL_DATACHECK_H_

#include <ostream>
#include <string>

namespace grouper::datatool {

// `folder` with a path separator at its end, added when it has none.
std::string WithTrailingSeparator(std::string folder);

// Checks `folder` (which must end with its separator) and writes what it finds to `out`,
// each defect on a line of its own starting "damaged: ". True when the data loads, no
// file has rows left unread, no table that the modes read is empty, and every mode
// initialises.
bool CheckFolder(const std::string& folder, std::ostream& out);

}  // namespace grouper::datatool

#endif  // GROUPER_TOOLS_DATATOOL_DATACHECK_H_
