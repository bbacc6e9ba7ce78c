// A check shared by the tests of the grouping steps: an Initialise that must be refused
// also drops what an earlier, successful Initialise kept.
#ifndef GROUPER_TESTS_SUPPORT_REFUSEDINITIALISE_H_
#define GROUPER_TESTS_SUPPORT_REFUSEDINITIALISE_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"

namespace grouper::testing {

// What a step is handed at an Initialise that must fail.
struct RefusedInitialise {
  const char* name;
  const RuleEvaluator* evaluator;
  const ReferenceData& data;
};

// For each case: a fresh Step initialised on `good`, then on the case, must refuse it;
// its Run on a copy of `record` must then return false and leave `item` unwritten.
template <typename Step>
void ExpectRefusedAndForgotten(const RuleEvaluator& evaluator, const ReferenceData& good,
                               std::initializer_list<RefusedInitialise> cases,
                               const DataRecord& record, std::string_view item) {
  for (const RefusedInitialise& refused : cases) {
    SCOPED_TRACE(refused.name);
    Step step;
    ASSERT_TRUE(step.Initialise(&evaluator, good));
    EXPECT_FALSE(step.Initialise(refused.evaluator, refused.data));
    DataRecord copy = record;
    EXPECT_FALSE(step.Run(copy));
    EXPECT_EQ(copy.FindItem(item), nullptr);
  }
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_REFUSEDINITIALISE_H_
