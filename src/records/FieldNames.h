// An ordered list of item names, as a mode publishes its input and output fields.
#ifndef GROUPER_RECORDS_FIELDNAMES_H_
#define GROUPER_RECORDS_FIELDNAMES_H_

#include <string>
#include <vector>

namespace grouper {

using FieldNames = std::vector<std::string>;

}  // namespace grouper

#endif  // GROUPER_RECORDS_FIELDNAMES_H_
