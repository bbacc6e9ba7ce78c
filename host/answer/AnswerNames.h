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
// The host's own answer to a line it could not read.
inline constexpr char kLine[] = "Line";

}  // namespace grouper::host::names

#endif  // GROUPER_HOST_ANSWER_ANSWERNAMES_H_
