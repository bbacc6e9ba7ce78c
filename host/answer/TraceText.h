// A grouping trace as readable, indented text: for the spell part and each episode of an
// answer, its steps in order with the look-ups, rules, conditions, decisions, items
// written and errors of each.
#ifndef GROUPER_HOST_ANSWER_TRACETEXT_H_
#define GROUPER_HOST_ANSWER_TRACETEXT_H_

#include <string>

#include "answer/JsonDocument.h"

namespace grouper::host {

// True when `answer` is an answer that carries a trace on its spell part or an episode.
bool HasTrace(const JsonValue& answer);

// The readable text of the traces in `answer`, an answer document.
std::string ReadableTrace(const JsonValue& answer);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_TRACETEXT_H_
