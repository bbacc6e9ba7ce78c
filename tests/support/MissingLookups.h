// The checks that a mode names each piece of its reference data it cannot find: the data
// with one file changed in turn fails to prepare, the mode reports exactly what it lacks
// and groups nothing, and the complete data afterwards groups again.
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

// One data file with something the mode looks up taken out of it, and the problems the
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

// For each case: the data `withFile({{file, text}})` (the complete data with the case's file
// swapped in) does not prepare, the mode `mode` reports the case's problems and every one
// of `notInitialised` gets its answer. Then `complete` prepares without a problem of
// `mode` and `grouped` gets its answer.
template <typename WithFile>
void ExpectEachMissingLookupNamed(std::string_view mode, std::span<const MissingLookup> cases,
                                  const WithFile& withFile, const FixtureFiles& complete,
                                  std::span<const Exchange> notInitialised,
                                  const Exchange& grouped) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  for (const MissingLookup& c : cases) {
    SCOPED_TRACE(c.problems);
    FixtureData data(withFile(FixtureFiles{{c.file, c.text}}));
    EXPECT_FALSE(plugin.prepare(data.folder().c_str()));
    EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), mode), c.problems)
        << plugin.lastPrepareError();
    for (const Exchange& exchange : notInitialised) {
      EXPECT_EQ(plugin.Process(exchange.request), exchange.answer);
    }
  }
  // The complete data afterwards groups again; other modes may find too little in it.
  FixtureData good(complete);
  plugin.prepare(good.folder().c_str());
  ASSERT_EQ(ModeProblems(plugin.lastPrepareError(), mode), "") << plugin.lastPrepareError();
  EXPECT_EQ(plugin.Process(grouped.request), grouped.answer);
}

// As ExpectEachMissingLookupNamed, but each case follows a preparation on `complete` in
// which `grouped` got its answer: what that preparation kept is dropped by the one that
// fails, whose answer is then `notInitialised`.
template <typename WithFile>
void ExpectEachMissingLookupNamedAfterAGoodOne(
    std::string_view mode, std::span<const MissingLookup> cases, const WithFile& withFile,
    const FixtureFiles& complete, const Exchange& notInitialised, const Exchange& grouped) {
  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  FixtureData good(complete);
  for (const MissingLookup& c : cases) {
    SCOPED_TRACE(c.problems);
    plugin.prepare(good.folder().c_str());
    ASSERT_EQ(plugin.Process(grouped.request), grouped.answer);
    FixtureData broken(withFile(FixtureFiles{{c.file, c.text}}));
    EXPECT_FALSE(plugin.prepare(broken.folder().c_str()));
    EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), mode), c.problems)
        << plugin.lastPrepareError();
    EXPECT_EQ(plugin.Process(notInitialised.request), notInitialised.answer);
  }
  // Other modes may find too little in this data; this mode has all it needs.
  plugin.prepare(good.folder().c_str());
  EXPECT_EQ(ModeProblems(plugin.lastPrepareError(), mode), "");
  EXPECT_EQ(plugin.Process(grouped.request), grouped.answer);
}

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_MISSINGLOOKUPS_H_
