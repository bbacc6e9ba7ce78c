#include "support/SampleData.h"

#include <filesystem>

#include "support/PreparationProblems.h"

namespace grouper::testing {
namespace {

// A file the sample_data target writes last.
constexpr const char kLastBuiltFile[] = "TriggerAndRulesToHrg.csv.enc";

// Why `plugin` cannot be prepared with the sample data at all; "" when it can.
std::string MissingForPreparation(const PluginLibrary& plugin) {
  if (plugin.prepare == nullptr || plugin.lastPrepareError == nullptr) {
    return "the plug-in is not loaded";
  }
  if (!std::filesystem::exists(SampleDataFolder() + kLastBuiltFile)) {
    return "the sample data is enciphered by the sample_data target";
  }
  return "";
}

}  // namespace

std::string SampleDataFolder() { return std::string(GROUPER_BINARY_DIR) + "/bin/data/sample/"; }

std::string PlainSampleFolder() { return std::string(GROUPER_SOURCE_DIR) + "/data/sample/"; }

::testing::AssertionResult PrepareSampleData(PluginLibrary& plugin) {
  const std::string missing = MissingForPreparation(plugin);
  if (!missing.empty()) return ::testing::AssertionFailure() << missing;
  if (plugin.prepare(SampleDataFolder().c_str())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << plugin.lastPrepareError();
}

::testing::AssertionResult PrepareSampleData(PluginLibrary& plugin, std::string_view mode) {
  const std::string missing = MissingForPreparation(plugin);
  if (!missing.empty()) return ::testing::AssertionFailure() << missing;
  plugin.prepare(SampleDataFolder().c_str());
  const std::string problems = ModeProblems(plugin.lastPrepareError(), mode);
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

PluginLibrary* SampleDataSuite::plugin_ = nullptr;

void SampleDataSuite::SetUpTestSuite() {
  plugin_ = new PluginLibrary();
  ASSERT_TRUE(PrepareSampleData(*plugin_));
}

void SampleDataSuite::TearDownTestSuite() {
  delete plugin_;
  plugin_ = nullptr;
}

}  // namespace grouper::testing
