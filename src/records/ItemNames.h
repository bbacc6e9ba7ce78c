// The names of every catalogued item as constants. Modes and steps use these instead of
// spelling a name out; each is checked against the catalogue when it is compiled.
#ifndef GROUPER_RECORDS_ITEMNAMES_H_
#define GROUPER_RECORDS_ITEMNAMES_H_

#include <string_view>

#include "records/ItemCatalog.h"

namespace grouper::items {

// Ties each item name to a typed constant, so that a misspelt name stops the build instead of
// failing a lookup at run time. The quoted text decides which item a constant stands for; the
// identifier beside it is free to differ in capitals and underscores. Being inline, the constants
// share one definition across all the sources that include the header. The two field names in the
// second namespace are plain string views that do not pass through CatalogItem, so nothing here
// checks their spelling.
inline constexpr ItemName kHrg = CatalogItem("HRG");
// The underscore belongs to the name; the identifier drops it, so the text cannot be worked out
// from the identifier.
inline constexpr ItemName kAltHrg = CatalogItem("ALT_HRG");
inline constexpr ItemName kGroupingMethodFlag = CatalogItem("GroupingMethodFlag");
inline constexpr ItemName kDgvp = CatalogItem("DGVP");
// The digit is part of the name: these are three separate items, not positions in one list.
// SameText tells them apart in its last word, since the first eight bytes, "Loopback", are equal
// in all three.
inline constexpr ItemName kLoopback1 = CatalogItem("Loopback1");
inline constexpr ItemName kLoopback2 = CatalogItem("Loopback2");
inline constexpr ItemName kLoopback3 = CatalogItem("Loopback3");
inline constexpr ItemName kId = CatalogItem("Id");
inline constexpr ItemName kAge = CatalogItem("Age");
// Capitals count, because names are compared byte by byte. "SEX" and "Sex" have the same length
// and first letter but differ in the middle byte, so they are different names.
inline constexpr ItemName kSex = CatalogItem("SEX");
inline constexpr ItemName kRenalMod = CatalogItem("RenalMod");
inline constexpr ItemName kRenalSite = CatalogItem("RenalSite");
inline constexpr ItemName kRenalAccess = CatalogItem("RenalAccess");
inline constexpr ItemName kHbv = CatalogItem("HBV");
inline constexpr ItemName kHcv = CatalogItem("HCV");
inline constexpr ItemName kHiv = CatalogItem("HIV");
inline constexpr ItemName kMainspef = CatalogItem("MAINSPEF");
inline constexpr ItemName kTretspef = CatalogItem("TRETSPEF");
inline constexpr ItemName kFirstatt = CatalogItem("FIRSTATT");
inline constexpr ItemName kAEPatGroup = CatalogItem("AEPatGroup");
inline constexpr ItemName kAccCcuf = CatalogItem("ACC_CCUF");
// Several of the next names differ in a single letter. The check at compile time proves that a
// name is in the catalogue, not that it is the intended one: "ACSD" written for "BCSD" would still
// build.
inline constexpr ItemName kBcsd = CatalogItem("BCSD");
inline constexpr ItemName kAcsd = CatalogItem("ACSD");
inline constexpr ItemName kBrsd = CatalogItem("BRSD");
inline constexpr ItemName kArsd = CatalogItem("ARSD");
inline constexpr ItemName kRsd = CatalogItem("RSD");
inline constexpr ItemName kNsd = CatalogItem("NSD");
inline constexpr ItemName kDsd = CatalogItem("DSD");
inline constexpr ItemName kLsd = CatalogItem("LSD");
inline constexpr ItemName kCcl2d = CatalogItem("CCL2D");
inline constexpr ItemName kCcl3d = CatalogItem("CCL3D");
// This name and the next two are written with underscores, unlike CCDate further down, which is an
// item of its own.
inline constexpr ItemName kCcStartDate = CatalogItem("CC_Start_Date");
inline constexpr ItemName kCcDischargeDate = CatalogItem("CC_Discharge_Date");
inline constexpr ItemName kCalcCcDays = CatalogItem("Calc_CC_Days");
inline constexpr ItemName kFlag = CatalogItem("Flag");
inline constexpr ItemName kPccCcuf = CatalogItem("PCC_CCUF");
// A name that begins another never matches it, since lengths are compared first: "PerWt" has 5
// bytes and "PerWtBand" has 9.
inline constexpr ItemName kPerWt = CatalogItem("PerWt");
inline constexpr ItemName kPerWtBand = CatalogItem("PerWtBand");
inline constexpr ItemName kGestLen = CatalogItem("GestLen");
// The small d is part of the text, and the item is separate from Age.
inline constexpr ItemName kAgeDays = CatalogItem("Age_days");
inline constexpr ItemName kNccCcuf = CatalogItem("NCC_CCUF");
inline constexpr ItemName kCCDate = CatalogItem("CCDate");
inline constexpr ItemName kDisdate = CatalogItem("DISDATE");
inline constexpr ItemName kEpiCount = CatalogItem("EpiCount");
inline constexpr ItemName kAdmisorc = CatalogItem("ADMISORC");
inline constexpr ItemName kAdmimeth = CatalogItem("ADMIMETH");
inline constexpr ItemName kClasspat = CatalogItem("CLASSPAT");
inline constexpr ItemName kCriticalcaredays = CatalogItem("CRITICALCAREDAYS");
inline constexpr ItemName kDisdest = CatalogItem("DISDEST");
inline constexpr ItemName kDismeth = CatalogItem("DISMETH");
// The first of several names that begin with EpiDur. EpiDurV, EpiDurValue and EpiDurArray below
// are items of their own, so a value stored under one is not found under another.
inline constexpr ItemName kEpiDur = CatalogItem("EpiDur");
inline constexpr ItemName kRehabilitationdays = CatalogItem("REHABILITATIONDAYS");
inline constexpr ItemName kNeocare = CatalogItem("NEOCARE");
inline constexpr ItemName kPbc = CatalogItem("PBC");
inline constexpr ItemName kSpcdays = CatalogItem("SPCDAYS");
inline constexpr ItemName kSpellReportFlag = CatalogItem("SpellReportFlag");
inline constexpr ItemName kPDiag = CatalogItem("PDiag");
inline constexpr ItemName kSDiag = CatalogItem("SDiag");
inline constexpr ItemName kAgeType = CatalogItem("AgeType");
inline constexpr ItemName kAdmiType = CatalogItem("AdmiType");
// A separate item from AdmiType; the suffix is part of the name and is not a variant that a lookup
// would resolve.
inline constexpr ItemName kAdmiTypeNE = CatalogItem("AdmiTypeNE");
inline constexpr ItemName kPssclasspat = CatalogItem("PSSCLASSPAT");
inline constexpr ItemName kPSSAge = CatalogItem("PSSAge");
inline constexpr ItemName kProcodet = CatalogItem("PROCODET");
// This name and the next two each have a counterpart with the prefix Spell below. The prefix is
// part of the text and nothing here derives one from the other, so a new pair needs both lines.
inline constexpr ItemName kReportingEpiDur = CatalogItem("ReportingEpiDur");
inline constexpr ItemName kTrimpoint = CatalogItem("Trimpoint");
inline constexpr ItemName kExcessBeddays = CatalogItem("ExcessBeddays");
inline constexpr ItemName kSpellReportingEpiDur = CatalogItem("SpellReportingEpiDur");
inline constexpr ItemName kSpellTrimpoint = CatalogItem("SpellTrimpoint");
inline constexpr ItemName kSpellExcessBeddays = CatalogItem("SpellExcessBeddays");
inline constexpr ItemName kEpiDurV = CatalogItem("EpiDurV");
inline constexpr ItemName kEpiDurValue = CatalogItem("EpiDurValue");
inline constexpr ItemName kSpellEpiDurValue = CatalogItem("SpellEpiDurValue");
inline constexpr ItemName kUnbundledHrg = CatalogItem("UnbundledHRG");
// Procedure and ProcedureOld are held apart as two items, so a change to one leaves the other as
// it was.
inline constexpr ItemName kProcedure = CatalogItem("Procedure");
inline constexpr ItemName kProcedureOld = CatalogItem("ProcedureOld");
inline constexpr ItemName kCcac = CatalogItem("CCAC");
inline constexpr ItemName kRenalBbv = CatalogItem("RenalBBV");
inline constexpr ItemName kTreat = CatalogItem("Treat");
inline constexpr ItemName kInvest = CatalogItem("Invest");
inline constexpr ItemName kACCDays = CatalogItem("ACCDays");
inline constexpr ItemName kDiagnosis = CatalogItem("Diagnosis");
inline constexpr ItemName kDiagnosisCC = CatalogItem("DiagnosisCC");
inline constexpr ItemName kEpiDurArray = CatalogItem("EpiDurArray");
inline constexpr ItemName kSsc = CatalogItem("SSC");
inline constexpr ItemName kSpellSSC = CatalogItem("SpellSSC");
inline constexpr ItemName kBp = CatalogItem("BP");
// Unlike the neighbouring names that end in HRG, this one is all capitals with an underscore.
inline constexpr ItemName kHrgError = CatalogItem("HRG_ERROR");
inline constexpr ItemName kDiagHrg = CatalogItem("DiagHRG");
inline constexpr ItemName kProcHrg = CatalogItem("ProcHRG");
inline constexpr ItemName kExceptHrg = CatalogItem("ExceptHRG");
inline constexpr ItemName kTraumaHrg = CatalogItem("TraumaHRG");
inline constexpr ItemName kBurnHrg = CatalogItem("BurnHRG");
inline constexpr ItemName kDomTraumaProcedure = CatalogItem("DomTraumaProcedure");
// The field and the position are two items, so code that sets one has to set the other itself.
inline constexpr ItemName kGateTriggerField = CatalogItem("GateTriggerField");
inline constexpr ItemName kGateTriggerPos = CatalogItem("GateTriggerPos");
// A constant in this list does not imply a place in the item-type table: KindOfItem answers kNone
// for a catalogued item of that kind, just as it does for an unknown name.
inline constexpr ItemName kDomCC = CatalogItem("DomCC");

}  // namespace grouper::items

namespace grouper::fields {

// The field of the plug-in's own errors.
inline constexpr std::string_view kPlugin = "PLUGIN";
// The field of free-text errors about the record as a whole.
inline constexpr std::string_view kEpisode = "EPISODE";

}  // namespace grouper::fields

#endif  // GROUPER_RECORDS_ITEMNAMES_H_
