#include "records/ItemTypeTable.h"

#include <utility>

#include "records/TextKey.h"

namespace grouper {
namespace {

constexpr std::string_view kListItems[] = {
    "UnbundledHRG", "Procedure", "ProcedureOld", "CCAC",        "RenalBBV", "Treat",    "Invest",
    "ACCDays",      "Diagnosis", "DiagnosisCC",  "EpiDurArray", "SSC",      "SpellSSC", "BP"};

constexpr std::string_view kSingleItems[] = {"HRG",
                                             "ALT_HRG",
                                             "GroupingMethodFlag",
                                             "DGVP",
                                             "Loopback1",
                                             "Loopback2",
                                             "Loopback3",
                                             "Id",
                                             "Age",
                                             "SEX",
                                             "RenalMod",
                                             "RenalSite",
                                             "RenalAccess",
                                             "HBV",
                                             "HCV",
                                             "HIV",
                                             "MAINSPEF",
                                             "TRETSPEF",
                                             "FIRSTATT",
                                             "AEPatGroup",
                                             "ACC_CCUF",
                                             "BCSD",
                                             "ACSD",
                                             "BRSD",
                                             "ARSD",
                                             "RSD",
                                             "NSD",
                                             "DSD",
                                             "LSD",
                                             "CCL2D",
                                             "CCL3D",
                                             "CC_Start_Date",
                                             "CC_Discharge_Date",
                                             "Calc_CC_Days",
                                             "Flag",
                                             "PCC_CCUF",
                                             "PerWt",
                                             "PerWtBand",
                                             "GestLen",
                                             "Age_days",
                                             "NCC_CCUF",
                                             "CCDate",
                                             "DISDATE",
                                             "EpiCount",
                                             "ADMISORC",
                                             "ADMIMETH",
                                             "CLASSPAT",
                                             "CRITICALCAREDAYS",
                                             "DISDEST",
                                             "DISMETH",
                                             "EpiDur",
                                             "REHABILITATIONDAYS",
                                             "NEOCARE",
                                             "PBC",
                                             "SPCDAYS",
                                             "SpellReportFlag",
                                             "PDiag",
                                             "SDiag",
                                             "AgeType",
                                             "AdmiType",
                                             "AdmiTypeNE",
                                             "PSSCLASSPAT",
                                             "PSSAge",
                                             "PROCODET",
                                             "ReportingEpiDur",
                                             "Trimpoint",
                                             "ExcessBeddays",
                                             "SpellReportingEpiDur",
                                             "SpellTrimpoint",
                                             "SpellExcessBeddays",
                                             "EpiDurV",
                                             "EpiDurValue",
                                             "SpellEpiDurValue"};

TextMap<ItemKind> BuildTable() {
  TextMap<ItemKind> table;
  for (std::string_view name : kListItems) table.emplace(std::string(name), ItemKind::kList);
  for (std::string_view name : kSingleItems) table.emplace(std::string(name), ItemKind::kSingle);
  return table;
}

// Built when the library is loaded; read-only afterwards.
const TextMap<ItemKind> kItemTypes = BuildTable();

}  // namespace

ItemKind KindOfItem(std::string_view name) {
  auto found = kItemTypes.find(name);
  return found == kItemTypes.end() ? ItemKind::kNone : found->second;
}

int ItemTypeTableSize() { return static_cast<int>(kItemTypes.size()); }

}  // namespace grouper
