// How a mode prepares its grouping steps: from one list, in the order the steps run, each
// on the mode's rule evaluator (a step that evaluates no rules is given the data alone).
#ifndef GROUPER_MODES_INITIALISESTEPS_H_
#define GROUPER_MODES_INITIALISESTEPS_H_

#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"

namespace grouper {

// Initialises every one of `steps` in order, each even after one has failed, so that each
// missing piece is named; true when all of them were initialised.
// REQUIRES: `evaluator` and `data` outlive every later Run of the steps.
template <typename... Steps>
bool InitialiseSteps(const RuleEvaluator& evaluator, const ReferenceData& data,
                     PrepareStatus& status, Steps&... steps) {
  bool all = true;
  const auto initialise = [&](auto& step) {
    if constexpr (requires { step.Initialise(&evaluator, data, status); }) {
      return step.Initialise(&evaluator, data, status);
    } else {
      return step.Initialise(data, status);
    }
  };
  // The comma fold runs the steps left to right.
  ((all = initialise(steps) && all), ...);
  return all;
}

}  // namespace grouper

#endif  // GROUPER_MODES_INITIALISESTEPS_H_
