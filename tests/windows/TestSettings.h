// Where the Windows checks find the plug-in, its data and the example requests: given on
// the command line after GoogleTest's own flags, set once by main before any test runs.
#ifndef GROUPER_TESTS_WINDOWS_TESTSETTINGS_H_
#define GROUPER_TESTS_WINDOWS_TESTSETTINGS_H_

#include <string>

namespace grouper::windows {

struct TestSettings {
  std::string plugin;    // path of K_7091.dll
  std::string data;      // the enciphered sample data folder, with its trailing backslash
  std::string examples;  // the folder of the example requests (*.jsonl)
};

// The settings that main read from the command line.
const TestSettings& Settings();

}  // namespace grouper::windows

#endif  // GROUPER_TESTS_WINDOWS_TESTSETTINGS_H_
