// What one run of a grouping step came to. Every step's Run answers with this, so the
// same outcome means the same thing whichever step gave it.
#ifndef GROUPER_STEPS_STEPOUTCOME_H_
#define GROUPER_STEPS_STEPOUTCOME_H_

namespace grouper {

enum class StepOutcome {
  kNotRun,    // not prepared, or the record holds nothing for the step to look up
  kNoMatch,   // the step looked its code up and no entry, group or candidate held
  kMatched,   // a candidate held and its HRG was written
  kErrorHrg,  // a candidate held with an error HRG; it was written, with its error if any
};

// True when a candidate held, whether its HRG is an error HRG or not.
constexpr bool Matched(StepOutcome outcome) {
  return outcome == StepOutcome::kMatched || outcome == StepOutcome::kErrorHrg;
}

}  // namespace grouper

#endif  // GROUPER_STEPS_STEPOUTCOME_H_
