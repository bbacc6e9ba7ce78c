// A check shared by the tests of the grouping steps: an Initialise that must be refused
// also drops what an earlier, successful Initialise kept.
#ifndef GROUPER_TESTS_SUPPORT_REFUSEDINITIALISE_H_
#define GROUPER_TESTS_SUPPORT_REFUSEDINITIALISE_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepOutcome.h"

namespace grouper::testing {

// What a step is handed at an Initialise that must fail.
struct RefusedInitialise {
  const char* name;
  const RuleEvaluator* evaluator;
  const ReferenceData& data;
  const char* problem;  // what the step must report missing
};

// For each case: a fresh Step initialised on `good`, then on the case, must refuse it;
// it must report the case's problem, and its Run on a copy of `record` must then not run
// and leave `item` unwritten.
template <typename Step>
void ExpectRefusedAndForgotten(const RuleEvaluator& evaluator, const ReferenceData& good,
                               std::initializer_list<RefusedInitialise> cases,
                               const DataRecord& record, std::string_view item) {
  for (const RefusedInitialise& refused : cases) {
    SCOPED_TRACE(refused.name);
    Step step;
    PrepareStatus goodStatus;
    ASSERT_TRUE(step.Initialise(&evaluator, good, goodStatus));
    EXPECT_TRUE(goodStatus.ok()) << goodStatus.Text();
    PrepareStatus status;
    EXPECT_FALSE(step.Initialise(refused.evaluator, refused.data, status));
    EXPECT_EQ(status.Text(), refused.problem);
    DataRecord copy = record;
    EXPECT_EQ(step.Run(copy), StepOutcome::kNotRun);
    EXPECT_EQ(copy.FindItem(item), nullptr);
  }
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_REFUSEDINITIALISE_H_
