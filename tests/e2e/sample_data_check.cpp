// The project's sample reference data, as the build enciphers it: the data tool accepts the
// folder, and the plug-in prepares every mode from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

struct CommandResult {
  int status;
  std::string output;
};

// Runs `command` through the shell, capturing its standard output and error.
CommandResult RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) return {-1, "cannot run " + command};
  std::string output;
  char chunk[512];
  while (fgets(chunk, sizeof chunk, pipe.get()) != nullptr) output += chunk;
  const int status = pclose(pipe.release());
  return {status, output};
}

bool SampleDataBuilt() {
  return std::filesystem::exists(SampleDataFolder() + "TriggerAndRulesToHrg.csv.enc");
}

TEST(SampleDataCheck, DataToolAcceptsTheSampleFolder) {
  ASSERT_TRUE(SampleDataBuilt()) << "the sample data is enciphered by the sample_data target";
  const std::string tool = std::string(GROUPER_BINARY_DIR) + "/bin/grouper-data";
  const CommandResult result = RunCommand("'" + tool + "' check '" + SampleDataFolder() + "'");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("every mode initialises"), std::string::npos) << result.output;
}

TEST(SampleDataCheck, PluginPreparesEveryMode) {
  PluginLibrary plugin;
  EXPECT_TRUE(PrepareSampleData(plugin));
}

}  // namespace
}  // namespace grouper::testing
