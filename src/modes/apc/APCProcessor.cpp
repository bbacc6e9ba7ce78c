#include "modes/apc/APCProcessor.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"APC", "Admitted Patient Care (APC)", 87, false};

constexpr std::string_view kInputEpisode[] = {"PROCODET",
                                              "Age",
                                              "SEX",
                                              "CLASSPAT",
                                              "ADMISORC",
                                              "ADMIMETH",
                                              "DISDEST",
                                              "DISMETH",
                                              "EpiDur",
                                              "MAINSPEF",
                                              "NEOCARE",
                                              "TRETSPEF",
                                              "Diagnosis",
                                              "Procedure",
                                              "CRITICALCAREDAYS",
                                              "REHABILITATIONDAYS",
                                              "SPCDAYS"};
constexpr std::string_view kOutputSpell[] = {
    "HRG",    "GroupingMethodFlag", "DGVP", "PDiag",        "SDiag",    "EpiCount",
    "EpiDur", "CRITICALCAREDAYS",   "PBC",  "UnbundledHRG", "SpellSSC", "BP"};
constexpr std::string_view kOutputEpisode[] = {
    "HRG", "GroupingMethodFlag", "DGVP", "PBC", "EpiDur", "SpellReportFlag", "UnbundledHRG", "SSC"};

constexpr ModeFields kFields = {{}, kInputEpisode, kOutputSpell, kOutputEpisode};

}  // namespace

APCProcessor::APCProcessor() : PendingModeProcessor(kIdentity, kFields) {}

}  // namespace grouper
