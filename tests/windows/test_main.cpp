// Runs the Windows checks:
//   windows_plugin_tests [gtest flags] --plugin=K_7091.dll --data=FOLDER\ --examples=FOLDER
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "TestSettings.h"

namespace grouper::windows {
namespace {

// A function-local static is built on first use. main fills it through this reference, while the
// tests get the const view from Settings().
TestSettings& MutableSettings() {
  static TestSettings settings;
  return settings;
}

// Reads "--name=value" into `target`; false when `argument` is not that flag.
bool ReadFlag(std::string_view argument, std::string_view name, std::string& target) {
  // substr clamps to the argument's length, so an argument shorter than the name just compares
  // unequal.
  if (argument.substr(0, name.size()) != name) return false;
  target = std::string(argument.substr(name.size()));
  return true;
}

}  // namespace

const TestSettings& Settings() { return MutableSettings(); }

}  // namespace grouper::windows

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  grouper::windows::TestSettings& settings = grouper::windows::MutableSettings();
  // InitGoogleTest has already taken the flags it recognises out of argv and lowered argc, so it
  // must run before this loop, which refuses whatever it does not know.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!grouper::windows::ReadFlag(argument, "--plugin=", settings.plugin) &&
        !grouper::windows::ReadFlag(argument, "--data=", settings.data) &&
        !grouper::windows::ReadFlag(argument, "--examples=", settings.examples)) {
      std::fprintf(stderr, "windows_plugin_tests: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  // A flag given without a value, such as "--data=", also leaves its setting empty and ends here.
  if (settings.plugin.empty() || settings.data.empty() || settings.examples.empty()) {
    std::fprintf(stderr,
                 "usage: windows_plugin_tests --plugin=K_7091.dll --data=FOLDER\\ "
                 "--examples=FOLDER\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
