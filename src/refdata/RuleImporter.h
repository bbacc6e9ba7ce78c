// The importer of the rule definitions: each row appends one condition to the rule it
// names, with the list it names looked up in the list table.
#ifndef GROUPER_REFDATA_RULEIMPORTER_H_
#define GROUPER_REFDATA_RULEIMPORTER_H_

#include "refdata/LoadError.h"
#include "refdata/ReferenceTypes.h"
#include "refdata/TableRows.h"

namespace grouper {

// Rows "rule, type, item, from, to, threshold, list". Rows without a rule name or with
// an unknown type are passed over. An empty from or to, and a list of "Default" or "",
// keep the value of the last stored row (0, 0 and no list before the first one). A bad
// number makes the condition's from 1, to 1 and threshold 0.
// Fails with "InputRules - Rule list missing from list database" for an unknown list.
// REQUIRES: `lists` outlives `rules`; conditions point into it.
ImportOutcome ImportRules(TableRows& rows, const TextMap<CodeList>& lists, TextMap<Rule>& rules);

}  // namespace grouper

#endif  // GROUPER_REFDATA_RULEIMPORTER_H_
