// The member names of the grouping protocol that the host reads and writes: the request's
// and the answer's, each spelt once here.
#ifndef GROUPER_HOST_ANSWER_ANSWERNAMES_H_
#define GROUPER_HOST_ANSWER_ANSWERNAMES_H_

namespace grouper::host::names {

// A request's root.
inline constexpr char kGroup[] = "Group";
inline constexpr char kSpell[] = "Spell";
inline constexpr char kTrace[] = "Trace";
// A request's spell and an answer's parts.
inline constexpr char kId[] = "Id";
inline constexpr char kEpisodes[] = "Episodes";
// An answer's parts.
inline constexpr char kSuccess[] = "Success";
inline constexpr char kErrors[] = "Errors";
inline constexpr char kHrg[] = "HRG";
inline constexpr char kGroupingMethodFlag[] = "GroupingMethodFlag";
inline constexpr char kUnbundledHrg[] = "UnbundledHRG";
// An error entry.
inline constexpr char kField[] = "Field";
inline constexpr char kMessage[] = "Message";
inline constexpr char kValue[] = "Value";
inline constexpr char kIndex[] = "Index";
// A step of a trace.
inline constexpr char kStep[] = "Step";
inline constexpr char kLookups[] = "Lookups";
inline constexpr char kRules[] = "Rules";
inline constexpr char kDecisions[] = "Decisions";
inline constexpr char kWrote[] = "Wrote";
inline constexpr char kErrorsAdded[] = "ErrorsAdded";
inline constexpr char kErrorsRemoved[] = "ErrorsRemoved";
// A trigger entry looked up; its "Chosen" has "Group", "Candidate", "HRG" and "Error".
inline constexpr char kKey[] = "Key";
inline constexpr char kGrouping[] = "Grouping";
inline constexpr char kGateTriggerField[] = "GateTriggerField";
inline constexpr char kGateTriggerPos[] = "GateTriggerPos";
inline constexpr char kEntry[] = "Entry";
inline constexpr char kChosen[] = "Chosen";
inline constexpr char kCandidate[] = "Candidate";
inline constexpr char kError[] = "Error";
// A rule evaluated, and its conditions.
inline constexpr char kRule[] = "Rule";
inline constexpr char kHeld[] = "Held";
inline constexpr char kConditions[] = "Conditions";
inline constexpr char kType[] = "Type";
inline constexpr char kItem[] = "Item";
inline constexpr char kFrom[] = "From";
inline constexpr char kTo[] = "To";
inline constexpr char kList[] = "List";
inline constexpr char kThreshold[] = "Threshold";
// An item a step wrote: its "Item" and "Value", or its "Values".
inline constexpr char kValues[] = "Values";
// The host's own answer to a line it could not read.
inline constexpr char kLine[] = "Line";

}  // namespace grouper::host::names

#endif  // GROUPER_HOST_ANSWER_ANSWERNAMES_H_
