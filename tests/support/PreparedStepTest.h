// The scaffolding of the tests of a grouping step over small enciphered reference data: the
// data loaded, a rule evaluator prepared on it and a status for the steps to report to,
// and the text or list of a record's item when the record holds it.
#ifndef GROUPER_TESTS_SUPPORT_PREPAREDSTEPTEST_H_
#define GROUPER_TESTS_SUPPORT_PREPAREDSTEPTEST_H_

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "rules/RuleEvaluator.h"
#include "support/FixtureData.h"

namespace grouper::testing {

// The text of the item `name` of `record`; nullopt when the record does not hold it.
inline std::optional<std::string> ItemText(const DataRecord& record, std::string_view name) {
  const std::string* text = record.FindItem(name);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The list `name` of `record`; nullopt when the record does not hold it.
inline std::optional<ItemList> ItemListOf(const DataRecord& record, std::string_view name) {
  const ItemList* list = record.FindList(name);
  return list ? std::optional<ItemList>(*list) : std::nullopt;
}

// A test fixture whose reference data is loaded from `files` and whose evaluator is
// prepared on it; a derived fixture initialises its steps on `evaluator_` and
// `loaded_.data()`, reporting to `status_`.
class PreparedStepTest : public ::testing::Test {
 protected:
  explicit PreparedStepTest(FixtureFiles files) : loaded_(std::move(files)) {
    EXPECT_TRUE(loaded_.loaded()) << loaded_.data().lastFailure();
    EXPECT_TRUE(evaluator_.Prepare(loaded_.data()));
  }

  LoadedFixture loaded_;
  RuleEvaluator evaluator_;
  PrepareStatus status_;
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_PREPAREDSTEPTEST_H_
