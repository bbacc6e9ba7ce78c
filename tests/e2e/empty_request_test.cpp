// What a request without records answers in each mode, over the sample data: the modes that
// group each record alone differ here, NRD and NAC leaving it ungrouped while the others
// answer true, and a mode that is not initialised says so whatever the request holds.
#include <gtest/gtest.h>

#include <string>

#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

std::string WithoutRecords(const std::string& mode) {
  return R"({"Group":")" + mode + R"(","Spell":{"Id":"1","Episodes":[]}})";
}

TEST(EmptyRequest, SucceedsOrNotByTheModesChoice) {
  const struct {
    const char* mode;
    bool success;
  } cases[] = {
      {"NAC", false}, {"EM", true}, {"ACC", true}, {"NCC", true}, {"PCC", true}, {"NRD", false},
  };
  PluginLibrary plugin;
  ASSERT_TRUE(PrepareSampleData(plugin));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(plugin.Process(WithoutRecords(c.mode)), std::string(R"({"Success":)") +
                                                          (c.success ? "true" : "false") +
                                                          R"(,"Id":"1","Episodes":[]})");
  }
}

TEST(EmptyRequest, OfAModeNotInitialisedIsThePluginError) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  EXPECT_FALSE(plugin.prepare("/nonexistent/"));
  for (const char* mode : {"EM", "NRD"}) {
    SCOPED_TRACE(mode);
    const std::string answer = plugin.Process(WithoutRecords(mode));
    EXPECT_EQ(answer.rfind(R"({"Success":false,"Errors":[{"Field":"PLUGIN",)", 0), 0u) << answer;
  }
}

}  // namespace
}  // namespace grouper::testing
