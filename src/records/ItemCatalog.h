// The catalogue of every item name the plug-in knows: whether it is a single text item, a
// list item, or an internal item that only steps read and no response or schema shows, and
// the attributes the schema gives the field by default. An item's id is its position here.
#ifndef GROUPER_RECORDS_ITEMCATALOG_H_
#define GROUPER_RECORDS_ITEMCATALOG_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/FieldAttribute.h"

namespace grouper {

enum class ItemKind : uint8_t { kNone = 0, kSingle = 1, kList = 2 };

using ItemId = uint16_t;

struct ItemSpec {
  std::string_view name;
  ItemKind kind;                               // kNone: internal, never written
  std::span<const FieldAttribute> attributes;  // the schema's default attributes
};

namespace catalog_attributes {

inline constexpr FieldAttribute kId[] = {{"persistOnCopy", "true"}};
inline constexpr FieldAttribute kAge[] = {
    {"required", "true"}, {"persistOnCopy", "true"}, {"default", "25"}};
inline constexpr FieldAttribute kSEX[] = {
    {"required", "true"}, {"persistOnCopy", "true"}, {"default", "1"}};
inline constexpr FieldAttribute kRenalMod[] = {{"required", "true"}};
inline constexpr FieldAttribute kRenalSite[] = {{"required", "true"}};
inline constexpr FieldAttribute kHBV[] = {{"default", "UNK"}};
inline constexpr FieldAttribute kHCV[] = {{"default", "UNK"}};
inline constexpr FieldAttribute kHIV[] = {{"default", "UNK"}};
inline constexpr FieldAttribute kMAINSPEF[] = {
    {"required", "true"}, {"default", "300"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kTRETSPEF[] = {
    {"required", "true"}, {"default", "300"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kFIRSTATT[] = {{"required", "true"}, {"default", "1"}};
inline constexpr FieldAttribute kACC_CCUF[] = {{"required", "true"}, {"default", "01"}};
inline constexpr FieldAttribute kBCSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kACSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kBRSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kARSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kRSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kNSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kDSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kLSD[] = {{"default", "1"}};
inline constexpr FieldAttribute kCCL2D[] = {{"default", "1"}};
inline constexpr FieldAttribute kCCL3D[] = {{"default", "1"}};
inline constexpr FieldAttribute kCC_Start_Date[] = {{"default", "20230401"}};
inline constexpr FieldAttribute kCC_Discharge_Date[] = {{"default", "20230401"}};
inline constexpr FieldAttribute kPCC_CCUF[] = {
    {"required", "true"}, {"default", "04"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kPerWt[] = {
    {"required", "true"}, {"default", "3.000"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kGestLen[] = {
    {"required", "true"}, {"default", "40"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kAge_days[] = {
    {"required", "true"}, {"default", "0"}, {"incrementOnCopy", "1"}};
inline constexpr FieldAttribute kNCC_CCUF[] = {
    {"required", "true"}, {"default", "13"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kCCDate[] = {
    {"required", "true"}, {"default", "20230401"}, {"incrementOnCopy", "1"}, {"date", "true"}};
inline constexpr FieldAttribute kDISDATE[] = {
    {"required", "true"}, {"default", "20230410"}, {"persistOnCopy", "true"}, {"date", "true"}};
inline constexpr FieldAttribute kADMISORC[] = {
    {"required", "true"}, {"default", "19"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kADMIMETH[] = {
    {"required", "true"}, {"default", "11"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kCLASSPAT[] = {
    {"required", "true"}, {"default", "1"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kCRITICALCAREDAYS[] = {{"default", "0"}};
inline constexpr FieldAttribute kDISDEST[] = {
    {"required", "true"}, {"default", "19"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kDISMETH[] = {
    {"required", "true"}, {"default", "1"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kEpiDur[] = {
    {"required", "true"}, {"default", "0"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kREHABILITATIONDAYS[] = {{"default", "0"}};
inline constexpr FieldAttribute kNEOCARE[] = {{"default", "8"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kSPCDAYS[] = {{"default", "0"}};
inline constexpr FieldAttribute kPROCODET[] = {{"default", "XXX"}, {"persistOnCopy", "true"}};
inline constexpr FieldAttribute kProcedure[] = {{"uppercase", "true"}};
inline constexpr FieldAttribute kDiagnosis[] = {
    {"uppercase", "true"}, {"persistOnCopy", "true"}, {"persistOnCopyLimit", "1"}};
}  // namespace catalog_attributes

// Single items first, then list items, then internal items.
inline constexpr ItemSpec kItemCatalog[] = {
    {"HRG", ItemKind::kSingle, {}},
    {"ALT_HRG", ItemKind::kSingle, {}},
    {"GroupingMethodFlag", ItemKind::kSingle, {}},
    {"DGVP", ItemKind::kSingle, {}},
    {"Loopback1", ItemKind::kSingle, {}},
    {"Loopback2", ItemKind::kSingle, {}},
    {"Loopback3", ItemKind::kSingle, {}},
    {"Id", ItemKind::kSingle, catalog_attributes::kId},
    {"Age", ItemKind::kSingle, catalog_attributes::kAge},
    {"SEX", ItemKind::kSingle, catalog_attributes::kSEX},
    {"RenalMod", ItemKind::kSingle, catalog_attributes::kRenalMod},
    {"RenalSite", ItemKind::kSingle, catalog_attributes::kRenalSite},
    {"RenalAccess", ItemKind::kSingle, {}},
    {"HBV", ItemKind::kSingle, catalog_attributes::kHBV},
    {"HCV", ItemKind::kSingle, catalog_attributes::kHCV},
    {"HIV", ItemKind::kSingle, catalog_attributes::kHIV},
    {"MAINSPEF", ItemKind::kSingle, catalog_attributes::kMAINSPEF},
    {"TRETSPEF", ItemKind::kSingle, catalog_attributes::kTRETSPEF},
    {"FIRSTATT", ItemKind::kSingle, catalog_attributes::kFIRSTATT},
    {"AEPatGroup", ItemKind::kSingle, {}},
    {"ACC_CCUF", ItemKind::kSingle, catalog_attributes::kACC_CCUF},
    {"BCSD", ItemKind::kSingle, catalog_attributes::kBCSD},
    {"ACSD", ItemKind::kSingle, catalog_attributes::kACSD},
    {"BRSD", ItemKind::kSingle, catalog_attributes::kBRSD},
    {"ARSD", ItemKind::kSingle, catalog_attributes::kARSD},
    {"RSD", ItemKind::kSingle, catalog_attributes::kRSD},
    {"NSD", ItemKind::kSingle, catalog_attributes::kNSD},
    {"DSD", ItemKind::kSingle, catalog_attributes::kDSD},
    {"LSD", ItemKind::kSingle, catalog_attributes::kLSD},
    {"CCL2D", ItemKind::kSingle, catalog_attributes::kCCL2D},
    {"CCL3D", ItemKind::kSingle, catalog_attributes::kCCL3D},
    {"CC_Start_Date", ItemKind::kSingle, catalog_attributes::kCC_Start_Date},
    {"CC_Discharge_Date", ItemKind::kSingle, catalog_attributes::kCC_Discharge_Date},
    {"Calc_CC_Days", ItemKind::kSingle, {}},
    {"Flag", ItemKind::kSingle, {}},
    {"PCC_CCUF", ItemKind::kSingle, catalog_attributes::kPCC_CCUF},
    {"PerWt", ItemKind::kSingle, catalog_attributes::kPerWt},
    {"PerWtBand", ItemKind::kSingle, {}},
    {"GestLen", ItemKind::kSingle, catalog_attributes::kGestLen},
    {"Age_days", ItemKind::kSingle, catalog_attributes::kAge_days},
    {"NCC_CCUF", ItemKind::kSingle, catalog_attributes::kNCC_CCUF},
    {"CCDate", ItemKind::kSingle, catalog_attributes::kCCDate},
    {"DISDATE", ItemKind::kSingle, catalog_attributes::kDISDATE},
    {"EpiCount", ItemKind::kSingle, {}},
    {"ADMISORC", ItemKind::kSingle, catalog_attributes::kADMISORC},
    {"ADMIMETH", ItemKind::kSingle, catalog_attributes::kADMIMETH},
    {"CLASSPAT", ItemKind::kSingle, catalog_attributes::kCLASSPAT},
    {"CRITICALCAREDAYS", ItemKind::kSingle, catalog_attributes::kCRITICALCAREDAYS},
    {"DISDEST", ItemKind::kSingle, catalog_attributes::kDISDEST},
    {"DISMETH", ItemKind::kSingle, catalog_attributes::kDISMETH},
    {"EpiDur", ItemKind::kSingle, catalog_attributes::kEpiDur},
    {"REHABILITATIONDAYS", ItemKind::kSingle, catalog_attributes::kREHABILITATIONDAYS},
    {"NEOCARE", ItemKind::kSingle, catalog_attributes::kNEOCARE},
    {"PBC", ItemKind::kSingle, {}},
    {"SPCDAYS", ItemKind::kSingle, catalog_attributes::kSPCDAYS},
    {"SpellReportFlag", ItemKind::kSingle, {}},
    {"PDiag", ItemKind::kSingle, {}},
    {"SDiag", ItemKind::kSingle, {}},
    {"AgeType", ItemKind::kSingle, {}},
    {"AdmiType", ItemKind::kSingle, {}},
    {"AdmiTypeNE", ItemKind::kSingle, {}},
    {"PSSCLASSPAT", ItemKind::kSingle, {}},
    {"PSSAge", ItemKind::kSingle, {}},
    {"PROCODET", ItemKind::kSingle, catalog_attributes::kPROCODET},
    {"ReportingEpiDur", ItemKind::kSingle, {}},
    {"Trimpoint", ItemKind::kSingle, {}},
    {"ExcessBeddays", ItemKind::kSingle, {}},
    {"SpellReportingEpiDur", ItemKind::kSingle, {}},
    {"SpellTrimpoint", ItemKind::kSingle, {}},
    {"SpellExcessBeddays", ItemKind::kSingle, {}},
    {"EpiDurV", ItemKind::kSingle, {}},
    {"EpiDurValue", ItemKind::kSingle, {}},
    {"SpellEpiDurValue", ItemKind::kSingle, {}},
    {"UnbundledHRG", ItemKind::kList, {}},
    {"Procedure", ItemKind::kList, catalog_attributes::kProcedure},
    {"ProcedureOld", ItemKind::kList, {}},
    {"CCAC", ItemKind::kList, {}},
    {"RenalBBV", ItemKind::kList, {}},
    {"Treat", ItemKind::kList, {}},
    {"Invest", ItemKind::kList, {}},
    {"ACCDays", ItemKind::kList, {}},
    {"Diagnosis", ItemKind::kList, catalog_attributes::kDiagnosis},
    {"DiagnosisCC", ItemKind::kList, {}},
    {"EpiDurArray", ItemKind::kList, {}},
    {"SSC", ItemKind::kList, {}},
    {"SpellSSC", ItemKind::kList, {}},
    {"BP", ItemKind::kList, {}},
    {"HRG_ERROR", ItemKind::kNone, {}},
    {"DiagHRG", ItemKind::kNone, {}},
    {"ProcHRG", ItemKind::kNone, {}},
    {"ExceptHRG", ItemKind::kNone, {}},
    {"TraumaHRG", ItemKind::kNone, {}},
    {"BurnHRG", ItemKind::kNone, {}},
    {"DomTraumaProcedure", ItemKind::kNone, {}},
    {"GateTriggerField", ItemKind::kNone, {}},
    {"GateTriggerPos", ItemKind::kNone, {}},
    {"DomCC", ItemKind::kNone, {}},
};

inline constexpr std::size_t kItemCatalogSize = std::size(kItemCatalog);

// A catalogued item name with its id. Converts to the name, so it can be used wherever a
// name is expected.
struct ItemName {
  std::string_view name;
  ItemId id;
  constexpr operator std::string_view() const { return name; }  // NOLINT: a name by design
};

// The catalogued item `name`, found at compile time: a name the catalogue lacks does not
// compile, so a misspelt constant can never pass silently.
consteval ItemName CatalogItem(std::string_view name) {
  for (std::size_t id = 0; id < kItemCatalogSize; ++id) {
    if (kItemCatalog[id].name == name)
      return ItemName{kItemCatalog[id].name, static_cast<ItemId>(id)};
  }
  throw "the item name is not in the item catalogue";
}

// No catalogued item has this id.
inline constexpr ItemId kNoItemId = 0xFFFF;

// The id of `name`, or kNoItemId when the catalogue lacks it. It answers in one register,
// where an optional returned from a call is put together in memory and read back whole,
// which stalls the read.
ItemId ItemIdOrNone(std::string_view name);

// The id of `name`, or nullopt when the catalogue lacks it.
inline std::optional<ItemId> FindItemId(std::string_view name) {
  const ItemId id = ItemIdOrNone(name);
  if (id == kNoItemId) return std::nullopt;
  return id;
}

// The items among `names` that a response can show (single and list items), in order and
// with repeats kept. Names the catalogue lacks and internal items are left out: a response
// never shows them.
std::vector<ItemName> ShownItems(std::span<const std::string> names);

// The entry of a catalogued item.
inline const ItemSpec& SpecOf(ItemId id) { return kItemCatalog[id]; }

}  // namespace grouper

#endif  // GROUPER_RECORDS_ITEMCATALOG_H_
