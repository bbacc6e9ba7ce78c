// The run summary's reading of a plug-in answer: one pass over the response document that
// counts, straight into a summary, whether the spell grouped, its HRGs and the kinds of its
// errors, and keeps nothing else.
#ifndef GROUPER_HOST_ANSWER_ANSWERSCAN_H_
#define GROUPER_HOST_ANSWER_ANSWERSCAN_H_

#include <string_view>

#include "run/RunSummary.h"

namespace grouper::host {

// Counts one answer as one record: grouped when the spell's "Success" is true, or when it has
// episodes, all of them with "Success" true, and no error (the admitted care answer of a
// spell of one episode, whose own "Success" stays false); with errors
// when the spell or an episode lists one; the spell's "HRG" when it is not "", else each
// episode's non-empty one; and every error's kind. Text that is no JSON object counts what
// was read before the fault.
void CountAnswer(std::string_view answer, RunSummary& summary);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_ANSWERSCAN_H_
