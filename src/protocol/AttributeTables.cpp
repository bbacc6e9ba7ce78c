/*
 * Holds the attribute lists of the schema's fields as constant arrays and looks them up by mode
 * and field. While the library loads, two builders file the arrays in maps, one keyed by field
 * name and the other by mode and then field name. The map values are spans that refer to the
 * arrays and copy nothing; the arrays have static storage, which keeps a returned span valid.
 * AttributesOf tries the mode's own map first and falls back on the shared one, and it never
 * merges the two.
 */
#include "protocol/AttributeTables.h"

namespace grouper {
namespace {

// Attributes that a field carries in every mode without an entry of its own.
constexpr FieldAttribute kDefault_Id[] = {{"persistOnCopy", "true"}};
// A span hands out the pairs in the order written here, and that order differs between entries:
// default comes before persistOnCopy here but after it in SEX. Moving a pair therefore changes
// what a reader of the table gets.
constexpr FieldAttribute kDefault_PROCODET[] = {{"default", "XXX"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_Diagnosis[] = {
    {"uppercase", "true"}, {"persistOnCopy", "true"}, {"persistOnCopyLimit", "1"}};
constexpr FieldAttribute kDefault_Procedure[] = {{"uppercase", "true"}};
constexpr FieldAttribute kDefault_Age[] = {
    {"required", "true"}, {"persistOnCopy", "true"}, {"default", "25"}};
constexpr FieldAttribute kDefault_SEX[] = {
    {"required", "true"}, {"persistOnCopy", "true"}, {"default", "1"}};
// The date is held as eight digits of text, and nothing in the value itself marks it as a date;
// the separate "date" pair does that, as it does for CCDate.
constexpr FieldAttribute kDefault_DISDATE[] = {
    {"required", "true"}, {"default", "20230410"}, {"persistOnCopy", "true"}, {"date", "true"}};
constexpr FieldAttribute kDefault_MAINSPEF[] = {
    {"required", "true"}, {"default", "300"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_TRETSPEF[] = {
    {"required", "true"}, {"default", "300"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_FIRSTATT[] = {{"required", "true"}, {"default", "1"}};
// Values are text, so "01" keeps its leading zero, just as "3.000" in PerWt keeps its decimals.
// Held as numbers, both would come out differently.
constexpr FieldAttribute kDefault_ACC_CCUF[] = {{"required", "true"}, {"default", "01"}};
constexpr FieldAttribute kDefault_BCSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_ACSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_BRSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_ARSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_RSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_NSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_DSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_LSD[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_CCL2D[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_CCL3D[] = {{"default", "1"}};
constexpr FieldAttribute kDefault_CC_Start_Date[] = {{"default", "20230401"}};
constexpr FieldAttribute kDefault_CC_Discharge_Date[] = {{"default", "20230401"}};
constexpr FieldAttribute kDefault_PCC_CCUF[] = {
    {"required", "true"}, {"default", "04"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_PerWt[] = {
    {"required", "true"}, {"default", "3.000"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_GestLen[] = {
    {"required", "true"}, {"default", "40"}, {"persistOnCopy", "true"}};
// Has incrementOnCopy in the place of persistOnCopy, as CCDate does; no entry carries both.
constexpr FieldAttribute kDefault_Age_days[] = {
    {"required", "true"}, {"default", "0"}, {"incrementOnCopy", "1"}};
constexpr FieldAttribute kDefault_NCC_CCUF[] = {
    {"required", "true"}, {"default", "13"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_CCDate[] = {
    {"required", "true"}, {"default", "20230401"}, {"incrementOnCopy", "1"}, {"date", "true"}};
constexpr FieldAttribute kDefault_ADMISORC[] = {
    {"required", "true"}, {"default", "19"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_ADMIMETH[] = {
    {"required", "true"}, {"default", "11"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_DISMETH[] = {
    {"required", "true"}, {"default", "1"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_DISDEST[] = {
    {"required", "true"}, {"default", "19"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_CLASSPAT[] = {
    {"required", "true"}, {"default", "1"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_NEOCARE[] = {{"default", "8"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_EpiDur[] = {
    {"required", "true"}, {"default", "0"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kDefault_CRITICALCAREDAYS[] = {{"default", "0"}};
constexpr FieldAttribute kDefault_REHABILITATIONDAYS[] = {{"default", "0"}};
constexpr FieldAttribute kDefault_SPCDAYS[] = {{"default", "0"}};
constexpr FieldAttribute kDefault_HBV[] = {{"default", "UNK"}};
constexpr FieldAttribute kDefault_HCV[] = {{"default", "UNK"}};
constexpr FieldAttribute kDefault_HIV[] = {{"default", "UNK"}};
// The pairs are independent of each other: this field is required but has no default, while BCSD
// has a default and is not required.
constexpr FieldAttribute kDefault_RenalMod[] = {{"required", "true"}};
constexpr FieldAttribute kDefault_RenalSite[] = {{"required", "true"}};

// Attributes that replace a field's default entry as a whole in one mode.
constexpr FieldAttribute kModeAPC_Id[] = {{"required", "true"}, {"persistOnCopy", "true"}};
constexpr FieldAttribute kModeAPC_PROCODET[] = {
    {"required", "true"}, {"default", "XXX"}, {"persistOnCopy", "true"}};
// The last three pairs repeat the default Diagnosis entry, because a mode's entry takes nothing
// over from it. A change to those pairs in the default entry reaches this mode only when it is
// made here as well.
constexpr FieldAttribute kModeAPC_Diagnosis[] = {{"required", "true"},
                                                 {"requiredLimit", "1"},
                                                 {"uppercase", "true"},
                                                 {"persistOnCopy", "true"},
                                                 {"persistOnCopyLimit", "1"}};
// An entry can take pairs away as well as add them: with this one the mode's Age has neither the
// default of "25" nor persistOnCopy.
constexpr FieldAttribute kModeNRD_Age[] = {{"required", "true"}};
constexpr FieldAttribute kModeEM_Age[] = {{"required", "true"}};
// Leaves out persistOnCopy and its limit, which the default entry has, and keeps only the
// uppercase pair.
constexpr FieldAttribute kModePCC_Diagnosis[] = {{"uppercase", "true"}};

// Each array turns into a span that carries its own length, so adding a pair to an array needs no
// change here. A new array does need its line, since the lookup finds only what is filed. emplace
// keeps an existing key, so a second line for the same field name would have no effect.
AttributeTable BuildDefaultTable() {
  AttributeTable table;
  table.emplace("Id", kDefault_Id);
  table.emplace("PROCODET", kDefault_PROCODET);
  table.emplace("Diagnosis", kDefault_Diagnosis);
  table.emplace("Procedure", kDefault_Procedure);
  table.emplace("Age", kDefault_Age);
  table.emplace("SEX", kDefault_SEX);
  table.emplace("DISDATE", kDefault_DISDATE);
  table.emplace("MAINSPEF", kDefault_MAINSPEF);
  table.emplace("TRETSPEF", kDefault_TRETSPEF);
  table.emplace("FIRSTATT", kDefault_FIRSTATT);
  table.emplace("ACC_CCUF", kDefault_ACC_CCUF);
  table.emplace("BCSD", kDefault_BCSD);
  table.emplace("ACSD", kDefault_ACSD);
  table.emplace("BRSD", kDefault_BRSD);
  table.emplace("ARSD", kDefault_ARSD);
  table.emplace("RSD", kDefault_RSD);
  table.emplace("NSD", kDefault_NSD);
  table.emplace("DSD", kDefault_DSD);
  table.emplace("LSD", kDefault_LSD);
  table.emplace("CCL2D", kDefault_CCL2D);
  table.emplace("CCL3D", kDefault_CCL3D);
  table.emplace("CC_Start_Date", kDefault_CC_Start_Date);
  table.emplace("CC_Discharge_Date", kDefault_CC_Discharge_Date);
  table.emplace("PCC_CCUF", kDefault_PCC_CCUF);
  table.emplace("PerWt", kDefault_PerWt);
  table.emplace("GestLen", kDefault_GestLen);
  table.emplace("Age_days", kDefault_Age_days);
  table.emplace("NCC_CCUF", kDefault_NCC_CCUF);
  table.emplace("CCDate", kDefault_CCDate);
  table.emplace("ADMISORC", kDefault_ADMISORC);
  table.emplace("ADMIMETH", kDefault_ADMIMETH);
  table.emplace("DISMETH", kDefault_DISMETH);
  table.emplace("DISDEST", kDefault_DISDEST);
  table.emplace("CLASSPAT", kDefault_CLASSPAT);
  table.emplace("NEOCARE", kDefault_NEOCARE);
  table.emplace("EpiDur", kDefault_EpiDur);
  table.emplace("CRITICALCAREDAYS", kDefault_CRITICALCAREDAYS);
  table.emplace("REHABILITATIONDAYS", kDefault_REHABILITATIONDAYS);
  table.emplace("SPCDAYS", kDefault_SPCDAYS);
  table.emplace("HBV", kDefault_HBV);
  table.emplace("HCV", kDefault_HCV);
  table.emplace("HIV", kDefault_HIV);
  table.emplace("RenalMod", kDefault_RenalMod);
  table.emplace("RenalSite", kDefault_RenalSite);
  return table;
}

// The first use of a mode's name creates its inner map and later lines add to it, so the three APC
// lines fill one map. Modes without an entry of their own are simply absent, and the lookup allows
// for that.
TextMap<AttributeTable> BuildModeTable() {
  TextMap<AttributeTable> table;
  table["APC"].emplace("Id", kModeAPC_Id);
  table["APC"].emplace("PROCODET", kModeAPC_PROCODET);
  table["APC"].emplace("Diagnosis", kModeAPC_Diagnosis);
  table["NRD"].emplace("Age", kModeNRD_Age);
  table["EM"].emplace("Age", kModeEM_Age);
  table["PCC"].emplace("Diagnosis", kModePCC_Diagnosis);
  return table;
}

// Built when the library is loaded; read-only afterwards.
const AttributeTable kDefaultAttributes = BuildDefaultTable();
const TextMap<AttributeTable> kModeAttributes = BuildModeTable();

}  // namespace

const AttributeTable& DefaultAttributeTable() { return kDefaultAttributes; }

const TextMap<AttributeTable>& ModeAttributeTable() { return kModeAttributes; }

// For example, "APC" with "Id" finds the mode's entry and gives required and persistOnCopy. "PCC"
// with "Id" finds the mode but not the field, since PCC holds only Diagnosis, and so gives the
// default entry with persistOnCopy alone. An unknown mode also gets the default entries.
std::span<const FieldAttribute> AttributesOf(std::string_view mode, std::string_view field) {
  auto modeEntry = kModeAttributes.find(mode);
  if (modeEntry != kModeAttributes.end()) {
    auto own = modeEntry->second.find(field);
    if (own != modeEntry->second.end()) return own->second;
  }
  auto shared = kDefaultAttributes.find(field);
  if (shared != kDefaultAttributes.end()) return shared->second;
  // An empty span means that neither table knows the field; no array above is empty, so the two
  // cases cannot be confused.
  return {};
}

}  // namespace grouper
