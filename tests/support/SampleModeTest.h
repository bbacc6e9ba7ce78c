// A test fixture for one mode over the project's sample data, as the build enciphers it:
// the library loaded and prepared on that data, the mode having reported no problem of
// its own (other modes may find too little in the same data).
#ifndef GROUPER_TESTS_SUPPORT_SAMPLEMODETEST_H_
#define GROUPER_TESTS_SUPPORT_SAMPLEMODETEST_H_

#include <gtest/gtest.h>

#include <string_view>

#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {

class SampleModeTest : public ::testing::Test {
 protected:
  // `mode` is the mode's short name as the preparation error names it ("NAC", ...).
  explicit SampleModeTest(std::string_view mode) : mode_(mode) {}

  void SetUp() override { ASSERT_TRUE(PrepareSampleData(plugin_, mode_)); }

  PluginLibrary plugin_;

 private:
  std::string_view mode_;  // refers to a literal
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_SAMPLEMODETEST_H_
