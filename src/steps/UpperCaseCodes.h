// Upper-casing of the codes of a list item as the record checks do it: ASCII letters only,
// so that the result is the same on every host, whatever locale the host process runs in.
#ifndef GROUPER_STEPS_UPPERCASECODES_H_
#define GROUPER_STEPS_UPPERCASECODES_H_

#include "records/DataRecord.h"

namespace grouper {

// Turns "a" to "z" into "A" to "Z" in every code of `codes`; other bytes stay.
void UpperCaseCodes(ItemList& codes);

}  // namespace grouper

#endif  // GROUPER_STEPS_UPPERCASECODES_H_
