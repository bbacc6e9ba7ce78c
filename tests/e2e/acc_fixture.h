// A small reference data set for the adult critical care mode: every validation list,
// list, rule and trigger row that the critical care end-to-end tests work their expected
// answers out from.
#ifndef GROUPER_TESTS_E2E_ACC_FIXTURE_H_
#define GROUPER_TESTS_E2E_ACC_FIXTURE_H_

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "support/FixtureData.h"

namespace grouper::testing {

// Unit functions: 01 counts organs, 02 reads procedures, 90 the critical care error, 91 an
// error HRG of another error code, 92 has no trigger entry, 93 no holding candidate. Day
// counts 0 to 9, and one at the end of the number range.
inline constexpr const char* kAccValidationLists =
    "ACC_CCUF,01\nACC_CCUF,02\nACC_CCUF,90\nACC_CCUF,91\nACC_CCUF,92\nACC_CCUF,93\n"
    "ACCDays,0\nACCDays,1\nACCDays,2\nACCDays,3\nACCDays,4\nACCDays,5\nACCDays,6\n"
    "ACCDays,7\nACCDays,8\nACCDays,9\nACCDays,99999999999999999999\n";

// The evaluator needs the two qualifier lists even when no rule uses them. "Counted" holds
// the day counts from 1 up, each worth 1.
inline constexpr const char* kAccLists =
    "Approach,Y001,1\nSite,Z001,1\n"
    "Counted,1,1\nCounted,2,1\nCounted,3,1\nCounted,4,1\nCounted,5,1\nCounted,6,1\n"
    "Counted,7,1\nCounted,8,1\nCounted,9,1\n"
    "Proc,P001,1\n";

// By the positions of "ACCDays": FirstTwo, both of BCSD (1) and ACSD (2) recorded;
// BasicRespiratory, BRSD (3); LevelThree, CCL3D (10). ProcedureCoded: the first procedure
// is P001. Never: a unit function that is a procedure.
inline constexpr const char* kAccRules =
    "Always,True,ACC_CCUF,1,1,0,Counted\n"
    "FirstTwo,SumListValues,ACCDays,1,2,2,Counted\n"
    "BasicRespiratory,DataItemInList,ACCDays,3,3,0,Counted\n"
    "LevelThree,DataItemInList,ACCDays,10,10,0,Counted\n"
    "ProcedureCoded,DataItemInList,Procedure,1,1,0,Proc\n"
    "Never,DataItemInList,ACC_CCUF,1,1,0,Proc\n";

inline constexpr const char* kAccTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "ACC1,ACC_CCUF,01,FirstTwo,XC11Z,,Always,\n"
    "ACC1,ACC_CCUF,01,BasicRespiratory,XC12Z,,Always,\n"
    "ACC1,ACC_CCUF,01,LevelThree,XC13Z,,Always,\n"
    "ACC1,ACC_CCUF,01,Always,XC14Z,,Always,\n"
    "ACC1,ACC_CCUF,02,ProcedureCoded,XC21Z,,Always,\n"
    "ACC1,ACC_CCUF,02,Always,XC22Z,,Always,\n"
    "ACC1,ACC_CCUF,90,Always,UZ13Z,,Always,UZ13\n"
    "ACC1,ACC_CCUF,91,Always,UZ09Z,,Always,UZ09\n"
    "ACC1,ACC_CCUF,93,Never,XC99Z,,Always,\n";

// The plain files of the critical care data set, with `replaced` files swapped in.
inline std::map<std::string, std::string> AccFiles(
    const std::map<std::string, std::string>& replaced = {}) {
  std::map<std::string, std::string> files = {
      {"ValidationLists.csv", kAccValidationLists},
      {"Lists.csv", kAccLists},
      {"RuleDefs.csv", kAccRules},
      {"TriggerAndRulesToHrg.csv", kAccTriggers},
  };
  for (const auto& [name, text] : replaced) files[name] = text;
  return CompleteFiles(std::move(files));
}

// The request for one spell "S1" with the given episode objects and extra root members.
inline std::string AccRequest(std::string_view episodes, std::string_view extras = "") {
  return std::string(R"({"Group":"ACC",)") + std::string(extras) +
         R"("Spell":{"Id":"S1","Episodes":[)" + std::string(episodes) + "]}}";
}

// The answer of a mode that ran: "Success", the spell's "Id", then the episode objects.
inline std::string AccAnswer(bool success, std::string_view episodes) {
  return std::string(R"({"Success":)") + (success ? "true" : "false") +
         R"(,"Id":"S1","Episodes":[)" + std::string(episodes) + "]}";
}

// The answer of the mode when its preparation did not succeed.
inline constexpr const char* kAccNotInitialised =
    R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"ACC Processor has not been )"
    R"(initalised","Value":"","Index":"","Section":"episode"},{"Field":"PLUGIN","Message":)"
    R"("Internal grouping processor error","Value":"","Index":"","Section":"episode"}],)"
    R"("Episodes":[{"Id":"E1","Success":false}]})";

// One request of a single record and the answer worked out for it.
struct AccCase {
  const char* name;
  std::string episode;  // the episode object sent
  bool success;
  std::string answer;  // the episode object expected

  std::string Answer() const { return AccAnswer(success, answer); }
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_E2E_ACC_FIXTURE_H_
