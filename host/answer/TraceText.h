// A grouping trace as readable, indented text: for the spell part and each episode of an
// answer read with its traces kept, its steps in order with the look-ups, rules,
// conditions, decisions, items written and errors of each.
#ifndef GROUPER_HOST_ANSWER_TRACETEXT_H_
#define GROUPER_HOST_ANSWER_TRACETEXT_H_

#include <string>

#include "answer/Answer.h"

namespace grouper::host {

// True when `answer` carries a trace on its spell part or an episode.
bool HasTrace(const Answer& answer);

// The readable text of the traces in `answer`, read with its traces kept.
std::string ReadableTrace(const Answer& answer);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_TRACETEXT_H_
