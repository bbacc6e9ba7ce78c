// The mode a JSON Lines request names, as the host reads it before the plug-in groups it:
// the root's first "Group", as the plug-in reads only that one.
#include <gtest/gtest.h>

#include <string>

#include "jsonl/RequestScan.h"

namespace grouper::host {
namespace {

TEST(RequestGroup, IsTheTextOfTheRootsFirstGroupAsTheFullScanReadsIt) {
  const struct {
    const char* name;
    const char* request;
    const char* group;
  } cases[] = {
      {"named first", R"({"Group":"APC","Spell":{}})", "APC"},
      {"after other members, with blanks", R"({ "Spell" : {"Group":"EM"} , "Group" : "NRD" })",
       "NRD"},
      {"with an escape", R"({"Group":"N\u0052D"})", "NRD"},
      {"escaped as the first member", R"({"Group":"E\"M"})", "E\"M"},
      {"the first of two", R"({"Group":"NAC","Group":"NRD"})", "NAC"},
      {"a first that is a number", R"({"Group":5,"Group":"NRD"})", ""},
      {"a first that is a list", R"({"Group":["NRD"],"Group":"NRD"})", ""},
      {"a first that is an object", R"({"Group":{"Group":"NRD"},"Group":"NRD"})", ""},
      {"a first that is null", R"({"Group":null,"Group":"NRD"})", ""},
      {"only within the spell", R"({"Spell":{"Group":"EM"}})", ""},
      {"none", R"({"Spell":{}})", ""},
      {"no object", R"(["Group","NRD"])", ""},
      {"a fault after it", R"({"Group":"EM",)", "EM"},
      {"a fault before it", R"({"Spell":,"Group":"EM"})", ""},
      {"empty text", "", ""},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(RequestGroup(test.request), test.group) << test.name;
    // The full scan of a request that is one reads the same mode.
    const RequestScan scan = ScanRequest(test.request);
    if (scan.valid) {
      EXPECT_EQ(scan.group, test.group) << test.name;
    }
  }
}

}  // namespace
}  // namespace grouper::host
