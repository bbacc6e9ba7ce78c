// A small reference data set for the renal mode: every validation list, list, rule and
// trigger row that the renal end-to-end tests work their expected answers out from.
#ifndef GROUPER_TESTS_E2E_RENAL_FIXTURE_H_
#define GROUPER_TESTS_E2E_RENAL_FIXTURE_H_

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "support/FixtureData.h"

namespace grouper::testing {

inline constexpr const char* kRenalValidationLists =
    "Age,0\nAge,45\nAge,70\n"
    "RenalMod,HD\nRenalMod,PD\nRenalMod,TX\nRenalMod,NC\nRenalMod,ER\nRenalMod,OT\n"
    "RenalSite,HOSP\nRenalSite,HOME\n"
    "RenalAccess,AVF\nRenalAccess,CVC\n"
    "RenalBBV,POS\nRenalBBV,NEG\nRenalBBV,UNK\n";

// The evaluator needs the two qualifier lists even when no rule uses them.
inline constexpr const char* kRenalLists =
    "Approach,Y001,1\nSite,Z001,1\nHome,HOME,1\nPositive,POS,1\nElderly,70,1\n";

// Always: holds for every record. AtHome: "RenalSite" is HOME. BbvPositive: one of the
// three gathered virus markers is POS. Elderly: "Age" is 70. Never: "RenalSite" is POS.
inline constexpr const char* kRenalRules =
    "Always,True,RenalMod,1,1,0,Home\n"
    "AtHome,DataItemInList,RenalSite,1,1,0,Home\n"
    "BbvPositive,DataItemInList,RenalBBV,1,3,0,Positive\n"
    "Elderly,DataItemInList,Age,1,1,0,Elderly\n"
    "Never,DataItemInList,RenalSite,1,1,0,Positive\n";

// HD: LE01B for a positive marker, else LE02A at home, else LE01A. PD: LE03B when
// elderly, else LE03A. NC: no candidate holds. ER: the renal error. OT: an error HRG
// with another error code. TX is valid but has no entry.
inline constexpr const char* kRenalTriggers =
    "Grouping,Field,Value,Rule,HRG,Unused,TriggerRule,Error\n"
    "Renal,RenalMod,HD,BbvPositive,LE01B,,Always,\n"
    "Renal,RenalMod,HD,AtHome,LE02A,,Always,\n"
    "Renal,RenalMod,HD,Always,LE01A,,Always,\n"
    "Renal,RenalMod,PD,Elderly,LE03B,,Always,\n"
    "Renal,RenalMod,PD,Always,LE03A,,Always,\n"
    "Renal,RenalMod,NC,Never,LE09A,,Always,\n"
    "Renal,RenalMod,ER,Always,UZ14Z,,Always,UZ14\n"
    "Renal,RenalMod,OT,Always,UZ09Z,,Always,UZ09\n";

// The plain files of the renal data set, with `replaced` files swapped in.
inline std::map<std::string, std::string> RenalFiles(
    const std::map<std::string, std::string>& replaced = {}) {
  std::map<std::string, std::string> files = {
      {"ValidationLists.csv", kRenalValidationLists},
      {"Lists.csv", kRenalLists},
      {"RuleDefs.csv", kRenalRules},
      {"TriggerAndRulesToHrg.csv", kRenalTriggers},
  };
  for (const auto& [name, text] : replaced) files[name] = text;
  return CompleteFiles(std::move(files));
}

// The request for one spell "S1" with the given episode objects and extra root members.
inline std::string RenalRequest(std::string_view episodes, std::string_view extras = "") {
  return std::string(R"({"Group":"NRD",)") + std::string(extras) +
         R"("Spell":{"Id":"S1","Episodes":[)" + std::string(episodes) + "]}}";
}

// The answer of a mode that ran: "Success", the spell's "Id", then the episode objects.
inline std::string RenalAnswer(bool success, std::string_view episodes) {
  return std::string(R"({"Success":)") + (success ? "true" : "false") +
         R"(,"Id":"S1","Episodes":[)" + std::string(episodes) + "]}";
}

// One request of a single record and the answer worked out for it.
struct RenalCase {
  const char* name;
  const char* episode;  // the episode object sent
  bool success;
  const char* answer;  // the episode object expected

  std::string Answer() const { return RenalAnswer(success, answer); }
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_E2E_RENAL_FIXTURE_H_
