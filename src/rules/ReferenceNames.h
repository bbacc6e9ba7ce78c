// The names of the lists, groupings, trigger fields and trigger values of the reference
// data that the program looks up itself. Every step uses these constants by name.
#ifndef GROUPER_RULES_REFERENCENAMES_H_
#define GROUPER_RULES_REFERENCENAMES_H_

#include <string_view>

namespace grouper::lists {

// The qualifier lists: codes that qualify the procedure code before them.
inline constexpr std::string_view kApproach = "Approach";
inline constexpr std::string_view kSite = "Site";
// Procedure code -> rank; the highest rank is the dominant procedure.
inline constexpr std::string_view kProcHier = "ProcHier";
// Procedure code -> rank among the procedures of a multiple trauma.
inline constexpr std::string_view kMtph = "MTPH";

}  // namespace grouper::lists

namespace grouper::triggers {

// Groupings.
inline constexpr std::string_view kCore1 = "Core1";
inline constexpr std::string_view kCore5 = "Core5";
inline constexpr std::string_view kCore3 = "Core3";  // refinement of a burns HRG
inline constexpr std::string_view kCore4 = "Core4";  // multiple trauma
inline constexpr std::string_view kCore7 = "Core7";  // burns
inline constexpr std::string_view kPbc1 = "PBC1";    // programme budgeting category
inline constexpr std::string_view kAbp1 = "ABP1";    // best-practice codes

// Trigger fields.
inline constexpr std::string_view kIcd = "ICD";
inline constexpr std::string_view kOpcs = "OPCS";
inline constexpr std::string_view kDefault = "Default";
inline constexpr std::string_view kHrg6 = "HRG6";
inline constexpr std::string_view kHrg7 = "HRG7";

// The value looked up in tables whose trigger field is "Default".
inline constexpr std::string_view kDefaultValue = "0";

}  // namespace grouper::triggers

#endif  // GROUPER_RULES_REFERENCENAMES_H_
