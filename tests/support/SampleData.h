// The project's sample reference data in the tests, found in one place: the folder the
// build enciphers it into, the folder of its plain files, and the one way a test prepares
// the loaded plug-in with it, alone or once for a whole suite.
#ifndef GROUPER_TESTS_SUPPORT_SAMPLEDATA_H_
#define GROUPER_TESTS_SUPPORT_SAMPLEDATA_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/PluginLibrary.h"

namespace grouper::testing {

// The folder of the enciphered sample data in the build tree, with its trailing separator.
std::string SampleDataFolder();

// The folder of the plain sample files in the source tree (data/sample/), with its
// trailing separator.
std::string PlainSampleFolder();

// Prepares `plugin` with the enciphered sample data. Fails, saying why, when the library is
// not bound, the data has not been built or the preparation fails.
::testing::AssertionResult PrepareSampleData(PluginLibrary& plugin);

// The same, where only the problems that `mode` reports count ("NAC", ...): other modes may
// find too little in the same data.
::testing::AssertionResult PrepareSampleData(PluginLibrary& plugin, std::string_view mode);

// A suite whose tests share one plug-in, loaded and prepared with the sample data once.
class SampleDataSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // The suite's plug-in.
  // REQUIRES: called between SetUpTestSuite and TearDownTestSuite.
  static PluginLibrary& plugin() { return *plugin_; }

 private:
  static PluginLibrary* plugin_;  // owned; one suite runs at a time
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_SAMPLEDATA_H_
