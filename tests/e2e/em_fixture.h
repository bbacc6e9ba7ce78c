// A small reference data set for the emergency medicine mode: every validation list,
// list, rule and trigger row that the emergency medicine end-to-end tests work their
// expected answers out from.
#ifndef GROUPER_TESTS_E2E_EM_FIXTURE_H_
#define GROUPER_TESTS_E2E_EM_FIXTURE_H_

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "support/FixtureData.h"

namespace grouper::testing {

inline constexpr const char* kEmValidationLists =
    "Age,5\nAge,40\nAge,80\n"
    "Invest,01\nInvest,02\nInvest,03\nInvest,04\nInvest,05\nInvest,24\n"
    "Treat,01\nTreat,02\nTreat,99\n"
    "AEPatGroup,10\nAEPatGroup,20\nAEPatGroup,70\nAEPatGroup,80\nAEPatGroup,90\n";

// The evaluator needs the two qualifier lists even when no rule uses them.
inline constexpr const char* kEmLists = "Approach,Y001,1\nSite,Z001,1\nElderly,80,1\nNone,X,1\n";

// Elderly: "Age" is 80. Never: "Age" is X, which no record can be.
inline constexpr const char* kEmRules =
    "Always,True,Age,1,1,0,Elderly\n"
    "Elderly,DataItemInList,Age,1,1,0,Elderly\n"
    "Never,DataItemInList,Age,1,1,0,None\n";

// Pairs: I 02 gives VB04Z with either treatment; I 03 with T 01 has no holding candidate
// and with T 02 no entry; I 04 depends on the age; I 05 gives an HRG beginning with a byte
// above the ASCII range with T 01 and ZB01Z with T 02. Patient groups: 70 replaces the
// HRG, 80 gives UZ01Z, 90 has no holding candidate, 20 replaces it for the elderly.
inline constexpr const char* kEmTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "EM,Combination,I 01+T 01,Always,VB05Z,,Always,\n"
    "EM,Combination,I 01+T 02,Always,VB03Z,,Always,\n"
    "EM,Combination,I 01+T 99,Always,VB07Z,,Always,\n"
    "EM,Combination,I 02+T 01,Always,VB04Z,,Always,\n"
    "EM,Combination,I 02+T 02,Always,VB04Z,,Always,\n"
    "EM,Combination,I 03+T 01,Never,VB01Z,,Always,\n"
    "EM,Combination,I 04+T 01,Elderly,VB02Z,,Always,\n"
    "EM,Combination,I 04+T 01,Always,VB06Z,,Always,\n"
    "EM,Combination,I 05+T 01,Always,\xC3\x89"
    "B01Z,,Always,\n"
    "EM,Combination,I 05+T 02,Always,ZB01Z,,Always,\n"
    "EM,Combination,I 24+T 01,Always,VB08Z,,Always,\n"
    "EM,Combination,I 24+T 99,Always,VB09Z,,Always,\n"
    "EM,AEPatGroup,70,Always,VB10Z,,Always,\n"
    "EM,AEPatGroup,80,Always,UZ01Z,,Always,\n"
    "EM,AEPatGroup,90,Never,VB12Z,,Always,\n"
    "EM,AEPatGroup,20,Elderly,VB11Z,,Always,\n";

// The plain files of the emergency medicine data set, with `replaced` files swapped in.
inline std::map<std::string, std::string> EmFiles(
    const std::map<std::string, std::string>& replaced = {}) {
  std::map<std::string, std::string> files = {
      {"ValidationLists.csv", kEmValidationLists},
      {"Lists.csv", kEmLists},
      {"RuleDefs.csv", kEmRules},
      {"TriggerAndRulesToHrg.csv", kEmTriggers},
  };
  for (const auto& [name, text] : replaced) files[name] = text;
  return CompleteFiles(std::move(files));
}

// The request for one spell "S1" with the given episode objects and extra root members.
inline std::string EmRequest(std::string_view episodes, std::string_view extras = "") {
  return std::string(R"({"Group":"EM",)") + std::string(extras) +
         R"("Spell":{"Id":"S1","Episodes":[)" + std::string(episodes) + "]}}";
}

// The answer of a mode that ran: "Success", the spell's "Id", then the episode objects.
inline std::string EmAnswer(bool success, std::string_view episodes) {
  return std::string(R"({"Success":)") + (success ? "true" : "false") +
         R"(,"Id":"S1","Episodes":[)" + std::string(episodes) + "]}";
}

// The answer of the mode when its preparation did not succeed.
inline constexpr const char* kEmNotInitialised =
    R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"EM Processor has not been )"
    R"(initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN","Message":)"
    R"("Internal grouping processor error","Value":"","Index":"","Section":"episode"}],)"
    R"("Episodes":[{"Id":"E1","Success":false}]})";

// One request of a single record and the answer worked out for it.
struct EmCase {
  const char* name;
  const char* episode;  // the episode object sent
  bool success;
  const char* answer;  // the episode object expected

  std::string Answer() const { return EmAnswer(success, answer); }
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_E2E_EM_FIXTURE_H_
