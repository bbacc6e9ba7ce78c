// Every grouping mode of the plug-in, in the order the schema describes them. A new mode
// is its own folder under modes/ and one line in ModeCatalog.cpp.
#ifndef GROUPER_MODES_MODECATALOG_H_
#define GROUPER_MODES_MODECATALOG_H_

#include <memory>
#include <vector>

#include "modes/IModeProcessor.h"

namespace grouper {

// One new instance of every mode, in schema order.
std::vector<std::unique_ptr<IModeProcessor>> CreateModes();

}  // namespace grouper

#endif  // GROUPER_MODES_MODECATALOG_H_
