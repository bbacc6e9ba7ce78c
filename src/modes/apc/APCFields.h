// The static definition of the grouping mode "APC": its fixed answers, its four field lists
// and the schema attributes it gives fields in place of their defaults.
#ifndef GROUPER_MODES_APC_APCFIELDS_H_
#define GROUPER_MODES_APC_APCFIELDS_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/ItemNames.h"

namespace grouper::apc_fields {

// The identifier is not in this list although kAttributeOverrides gives it attributes. "EpiDur" is
// an input here and also an output at both levels.
constexpr std::string_view kInputEpisode[] = {items::kProcodet,
                                              items::kAge,
                                              items::kSex,
                                              items::kClasspat,
                                              items::kAdmisorc,
                                              items::kAdmimeth,
                                              items::kDisdest,
                                              items::kDismeth,
                                              items::kEpiDur,
                                              items::kMainspef,
                                              items::kNeocare,
                                              items::kTretspef,
                                              items::kDiagnosis,
                                              items::kProcedure,
                                              items::kCriticalcaredays,
                                              items::kRehabilitationdays,
                                              items::kSpcdays};
// The SSC of an episode is listed here under its own name; at spell level APCProcessor copies it
// to the separate spell SSC item.
constexpr std::string_view kOutputEpisode[] = {
    items::kHrg,    items::kGroupingMethodFlag, items::kDgvp,         items::kPbc,
    items::kEpiDur, items::kSpellReportFlag,    items::kUnbundledHrg, items::kSsc};
// With a single episode, APCProcessor writes the spell items onto that episode, which then serves
// as the result.
constexpr std::string_view kOutputSpell[] = {
    items::kHrg,   items::kGroupingMethodFlag, items::kDgvp,     items::kPDiag,
    items::kSDiag, items::kEpiCount,           items::kEpiDur,   items::kCriticalcaredays,
    items::kPbc,   items::kUnbundledHrg,       items::kSpellSSC, items::kBp};

constexpr FieldAttribute kOwnId[] = {{"required", "true"}, {"persistOnCopy", "true"}};
// The default is an attribute of the field definition; CheckAPCEpisode does not fill it in for a
// blank value.
constexpr FieldAttribute kOwnProcodet[] = {
    {"required", "true"}, {"default", "XXX"}, {"persistOnCopy", "true"}};
// These agree with CheckAPCEpisode, which demands only the first diagnosis and upper-cases the
// whole list, so a change to either the limit or the check needs the other to follow.
constexpr FieldAttribute kOwnDiagnosis[] = {{"required", "true"},
                                            {"requiredLimit", "1"},
                                            {"uppercase", "true"},
                                            {"persistOnCopy", "true"},
                                            {"persistOnCopyLimit", "1"}};
constexpr FieldAttributeOverride kAttributeOverrides[] = {
    {items::kId, kOwnId},
    {items::kProcodet, kOwnProcodet},
    {items::kDiagnosis, kOwnDiagnosis},
};

// The lists go by position, and the spell outputs come before the episode outputs, the reverse of
// the order in which the arrays are declared above. The first list is empty.
constexpr ModeDefinition kDefinition = {{"APC", "Admitted Patient Care (APC)", 87, false},
                                        {{}, kInputEpisode, kOutputSpell, kOutputEpisode},
                                        kAttributeOverrides};

}  // namespace grouper::apc_fields

#endif  // GROUPER_MODES_APC_APCFIELDS_H_
