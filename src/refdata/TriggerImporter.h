// The importers of the trigger tables and of the combination table, whose rows name
// rules of the rule table.
#ifndef GROUPER_REFDATA_TRIGGERIMPORTER_H_
#define GROUPER_REFDATA_TRIGGERIMPORTER_H_

#include "refdata/LoadError.h"
#include "refdata/ReferenceTypes.h"
#include "refdata/TableRows.h"

namespace grouper {

// Rows "grouping, field, value, candidate rule, HRG, unused, trigger rule, error code,
// ...". A row without an HRG is passed over. Consecutive rows of one entry with the same
// trigger rule form one group. Fails with "ImportTriggers  - Rule missing from table"
// for an unknown candidate rule and "ImportTriggers  - Trigger rule missing from table"
// for an unknown trigger rule.
// REQUIRES: `rules` outlives `triggers`; groups and candidates point into it.
ImportOutcome ImportTriggers(TableRows& rows, const TextMap<Rule>& rules,
                             TextMap<TextMap<TriggerTable>>& triggers);

// Rows "key code, rule, replacement code". A row without a key code is passed over.
// Fails with "ImportCombination - Rule missing from table" for an unknown rule.
// REQUIRES: `rules` outlives `combinations`.
ImportOutcome ImportCombinations(TableRows& rows, const TextMap<Rule>& rules,
                                 CombinationTable& combinations);

}  // namespace grouper

#endif  // GROUPER_REFDATA_TRIGGERIMPORTER_H_
