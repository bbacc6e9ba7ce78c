// The input checks of the admitted care mode: the episode checks in the order they run, the
// spell record's own check, and the items that must agree between consecutive episodes.
#ifndef GROUPER_MODES_APC_APCVALIDATIONRULES_H_
#define GROUPER_MODES_APC_APCVALIDATIONRULES_H_

#include <string_view>

#include "records/ItemNames.h"
#include "validation/ValidationRule.h"

namespace grouper::apc_rules {

// An age, a duration or a day count outside its list is replaced by "0", so that the
// duration derivation reads a number; the episode is reported and not grouped all the same.
constexpr ValidationRule kEpisodeRules[] = {
    {.field = items::kAge, .list = "Age", .replacement = "0"},
    {.field = items::kSex, .list = "SEX"},
    {.field = items::kAdmisorc, .list = "ADMISORC"},
    {.field = items::kAdmimeth, .list = "ADMIMETH"},
    {.field = items::kDisdest, .list = "DISDEST"},
    {.field = items::kDismeth, .list = "DISMETH"},
    {.field = items::kMainspef, .list = "MAINSPEF"},
    {.field = items::kTretspef, .list = "TRETSPEF"},
    {.field = items::kNeocare, .list = "NEOCARE", .optional = true},
    {.field = items::kDiagnosis, .list = "ICD", .optional = true},
    {.field = items::kProcedure, .list = "OPCS", .optional = true},
    {.field = items::kEpiDur, .list = "EpiDur", .replacement = "0", .flagItem = items::kEpiDurV},
    {.field = items::kClasspat, .list = "CLASSPAT"},
    {.field = items::kCriticalcaredays, .list = "EpiDur", .optional = true, .replacement = "0"},
    {.field = items::kRehabilitationdays, .list = "EpiDur", .optional = true, .replacement = "0"},
    {.field = items::kSpcdays, .list = "EpiDur", .optional = true, .replacement = "0"},
    {.field = items::kId, .list = "EPIORDER", .optional = true},
    {.field = items::kProcodet, .list = ""},
};

// The spell record must carry a non-empty "Id".
constexpr ValidationRule kSpellRules[] = {
    {.field = items::kId, .list = ""},
};

// The items that every episode of a spell must hold with the same value, in report order.
constexpr std::string_view kConsistencyFields[] = {items::kSex, items::kClasspat, items::kAdmimeth,
                                                   items::kAdmisorc};

}  // namespace grouper::apc_rules

#endif  // GROUPER_MODES_APC_APCVALIDATIONRULES_H_
