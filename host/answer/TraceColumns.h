// The grouping traces of an answer as compact JSON texts, for the trace columns of CSV
// output: the spell part's and each episode's "Trace" array.
#ifndef GROUPER_HOST_ANSWER_TRACECOLUMNS_H_
#define GROUPER_HOST_ANSWER_TRACECOLUMNS_H_

#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

struct AnswerTraces {
  std::string spell;                  // "" when the answer has none
  std::vector<std::string> episodes;  // in answer order; "" for an episode without one
};

// The traces of `answer`; nothing when it is not a JSON object.
AnswerTraces ReadAnswerTraces(std::string_view answer);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_TRACECOLUMNS_H_
