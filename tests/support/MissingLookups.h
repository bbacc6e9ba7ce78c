// The check that a mode names each piece of the project's sample data it cannot find: the
// sample data with one file changed in turn fails to prepare, the mode reports exactly
// what it lacks and groups nothing, and the whole sample data afterwards groups again.
#ifndef GROUPER_TESTS_SUPPORT_MISSINGLOOKUPS_H_
#define GROUPER_TESTS_SUPPORT_MISSINGLOOKUPS_H_

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"

namespace grouper::testing {

// One sample file with something the mode looks up taken out of it, and the problems the
// mode must then report, joined by "; ".
struct MissingLookup {
  const char* file;
  std::string text;
  std::string problems;
};

// A request and the answer it must get.
struct Exchange {
  std::string request;
  std::string answer;
};

// For each case: the sample data with the case's file swapped in does not prepare, the
// mode `mode` reports the case's problems and every one of `notInitialised` gets its
// answer. Then the whole sample data prepares without a problem of `mode` and `grouped`
// gets its answer.
inline void ExpectEachMissingLookupNamed(std::string_view mode,
                                         std::span<const MissingLookup> cases,
                                         std::span<const Exchange> notInitialised,
                                         const Exchange& grouped) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  for (const MissingLookup& c : cases) {
    SCOPED_TRACE(c.problems);
    FixtureData data(SampleFiles({{c.file, c.text}}));
    EXPECT_FALSE(plugin.prepare(data.folder().c_str()));
    EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), mode), c.problems)
        << plugin.lastPrepareError();
    for (const Exchange& exchange : notInitialised) {
      EXPECT_EQ(plugin.Process(exchange.request), exchange.answer);
    }
  }
  // The whole sample data afterwards groups again.
  FixtureData good(SampleFiles());
  plugin.prepare(good.folder().c_str());
  ASSERT_EQ(ModeProblems(plugin.lastPrepareError(), mode), "");
  EXPECT_EQ(plugin.Process(grouped.request), grouped.answer);
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_MISSINGLOOKUPS_H_
