// The names of the items that the plug-in itself reads or writes. Every step uses these
// constants instead of spelling a name out.
#ifndef GROUPER_RECORDS_ITEMNAMES_H_
#define GROUPER_RECORDS_ITEMNAMES_H_

#include <string_view>

namespace grouper::items {

// Identity and results.
inline constexpr std::string_view kId = "Id";
inline constexpr std::string_view kHrg = "HRG";
inline constexpr std::string_view kHrgError = "HRG_ERROR";
inline constexpr std::string_view kGroupingMethodFlag = "GroupingMethodFlag";

// Clinical codes.
inline constexpr std::string_view kDiagnosis = "Diagnosis";
inline constexpr std::string_view kProcedure = "Procedure";
inline constexpr std::string_view kProcedureOld = "ProcedureOld";
inline constexpr std::string_view kDgvp = "DGVP";
inline constexpr std::string_view kDiagHrg = "DiagHRG";
inline constexpr std::string_view kProcHrg = "ProcHRG";
inline constexpr std::string_view kExceptHrg = "ExceptHRG";

// Set by a step before a trigger evaluation: which list item and which position triggered it.
inline constexpr std::string_view kGateTriggerField = "GateTriggerField";
inline constexpr std::string_view kGateTriggerPos = "GateTriggerPos";

// Renal activity.
inline constexpr std::string_view kAge = "Age";
inline constexpr std::string_view kRenalMod = "RenalMod";
inline constexpr std::string_view kRenalSite = "RenalSite";
inline constexpr std::string_view kRenalAccess = "RenalAccess";
inline constexpr std::string_view kHbv = "HBV";
inline constexpr std::string_view kHcv = "HCV";
inline constexpr std::string_view kHiv = "HIV";
inline constexpr std::string_view kRenalBbv = "RenalBBV";

// The field of the plug-in's own errors.
inline constexpr std::string_view kPluginField = "PLUGIN";

// List items that the APC mode builds and that rule conditions test in place of the
// item the rule file names.
inline constexpr std::string_view kDiagnosisCC = "DiagnosisCC";
inline constexpr std::string_view kEpiDur = "EpiDur";
inline constexpr std::string_view kEpiDurArray = "EpiDurArray";

// The field of free-text errors about the record as a whole.
inline constexpr std::string_view kEpisodeField = "EPISODE";

}  // namespace grouper::items

#endif  // GROUPER_RECORDS_ITEMNAMES_H_
