// The lookups that modes and steps make at Initialise, each reporting what it could not
// find to a PrepareStatus in words an operator can act on.
#ifndef GROUPER_REFDATA_REQUIREDLOOKUPS_H_
#define GROUPER_REFDATA_REQUIREDLOOKUPS_H_

#include <string_view>

#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"

namespace grouper {

class RuleEvaluator;

// The list `name`, or null after reporting "no list NAME".
const CodeList* RequireList(const ReferenceData& data, std::string_view name,
                            PrepareStatus& status);

// The validation list `name`, or null after reporting "no validation list NAME".
const ValidationList* RequireValidationList(const ReferenceData& data, std::string_view name,
                                            PrepareStatus& status);

// The rule `name`, or null after reporting "no rule NAME".
const Rule* RequireRule(const ReferenceData& data, std::string_view name, PrepareStatus& status);

// The trigger table of `grouping` and `field`, or null after reporting "no trigger table
// GROUPING" or "the trigger table GROUPING has no field FIELD".
const TriggerTable* RequireTriggerTable(const ReferenceData& data, std::string_view grouping,
                                        std::string_view field, PrepareStatus& status);

// The entry `value` of that table, or null after reporting what is missing, down to "the
// trigger table GROUPING field FIELD has no entry VALUE".
const TriggerEntry* RequireTriggerEntry(const ReferenceData& data, std::string_view grouping,
                                        std::string_view field, std::string_view value,
                                        PrepareStatus& status);

// True when a step was given its rule evaluator; otherwise reports "<step> has no rule
// evaluator" (`step` names it, as in "the burns step").
bool RequireEvaluator(const RuleEvaluator* evaluator, std::string_view step, PrepareStatus& status);

}  // namespace grouper

#endif  // GROUPER_REFDATA_REQUIREDLOOKUPS_H_
