// The item-type table: for every field name, whether it is a single text item or a
// list item of a DataRecord. Names outside the table have kind kNone. It is the part of
// the item catalogue whose items a response or schema can show.
#ifndef GROUPER_RECORDS_ITEMTYPETABLE_H_
#define GROUPER_RECORDS_ITEMTYPETABLE_H_

#include <string_view>

#include "records/ItemCatalog.h"

namespace grouper {

// The kind of a field name; kNone when the table does not hold it.
ItemKind KindOfItem(std::string_view name);

// The number of names in the table (87).
int ItemTypeTableSize();

}  // namespace grouper

#endif  // GROUPER_RECORDS_ITEMTYPETABLE_H_
