#include "modes/RenalProcessor.h"

#include <string>

#include "records/ItemNames.h"
#include "steps/ErrorHrg.h"

namespace grouper {
namespace {

constexpr ModeIdentity kIdentity = {"NRD", "National Renal Dataset (NRD)", 1, true};

constexpr std::string_view kInputEpisode[] = {
    items::kRenalMod, items::kRenalSite, items::kRenalAccess, items::kHbv,
    items::kHcv,      items::kHiv,       items::kAge};
constexpr std::string_view kOutputEpisode[] = {items::kHrg};

constexpr ModeFields kFields = {{}, kInputEpisode, {}, kOutputEpisode};

// The trigger table of renal activity, keyed by the record's modality.
constexpr std::string_view kRenalGrouping = "Renal";

// The error code of a renal error HRG that the mode reports on the modality.
constexpr std::string_view kRenalErrorCode = "UZ14";
constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kNotInitialised = "Renal Processor has not been initalised";

struct InputRule {
  std::string_view field;
  std::string_view validationList;
  bool optional;
};

constexpr InputRule kInputRules[] = {
    {items::kAge, "Age", false},
    {items::kRenalMod, "RenalMod", false},
    {items::kRenalSite, "RenalSite", false},
    {items::kRenalAccess, "RenalAccess", true},
    {items::kHcv, "RenalBBV", true},
    {items::kHbv, "RenalBBV", true},
    {items::kHiv, "RenalBBV", true},
};

// The blood-borne virus markers: upper-cased before the checks, in this order.
constexpr std::string_view kVirusMarkers[] = {items::kHbv, items::kHcv, items::kHiv};
// The order in which the markers are gathered into "RenalBBV".
constexpr std::string_view kVirusListOrder[] = {items::kHcv, items::kHbv, items::kHiv};

// ASCII upper-casing: the same on every host, whatever locale the host process runs in.
void UpperCaseAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

RenalProcessor::RenalProcessor() : ModeProcessorBase(kIdentity) {}

bool RenalProcessor::Initialise(const ReferenceData& data) {
  // Nothing of an earlier Initialise survives: its tables may be gone with the last load.
  renalTriggers_ = nullptr;
  validator_.reset();
  ClearFieldLists();

  data_ = &data;
  validator_ = std::make_unique<EpisodeValidator>(data.ValidationLists());
  for (const InputRule& rule : kInputRules) {
    // A validation list missing from the data leaves its check out; the mode still groups.
    validator_->AddRule(rule.field, rule.validationList, rule.optional);
  }
  if (!evaluator_.Prepare(data)) return false;
  const TriggerTable* triggers = data.FindTriggerTable(kRenalGrouping, items::kRenalMod);
  if (triggers == nullptr) return false;
  renalTriggers_ = triggers;
  FillFieldLists(kFields);
  return true;
}

bool RenalProcessor::Process(GroupingRequest& request) const {
  request.spell.set_grouped(false);
  if (renalTriggers_ == nullptr) {
    request.spell.AddError(GroupingError(items::kPluginField, kNotInitialised));
    return false;
  }
  if (request.episodes.empty()) return true;
  bool allGrouped = true;
  for (DataRecord& record : request.episodes) {
    if (!GroupRecord(record)) allGrouped = false;
  }
  request.spell.set_grouped(allGrouped);
  return true;
}

bool RenalProcessor::GroupRecord(DataRecord& record) const {
  record.set_grouped(CheckRecord(record));
  ItemList& viruses = record.List(items::kRenalBbv);
  for (std::string_view marker : kVirusListOrder) viruses.push_back(record.Item(marker));
  ChooseHrg(record);
  if (record.grouped()) return true;
  record.SetItem(items::kHrg, kUngroupedHrg);
  return false;
}

bool RenalProcessor::CheckRecord(DataRecord& record) const {
  // Item() creates the optional items as "" when absent, so the rules always see them.
  record.Item(items::kRenalAccess);
  for (std::string_view marker : kVirusMarkers) UpperCaseAscii(record.Item(marker));
  return validator_->Validate(record);
}

void RenalProcessor::ChooseHrg(DataRecord& record) const {
  const std::string modality = record.Item(items::kRenalMod);
  auto entry = renalTriggers_->find(modality);
  if (entry == renalTriggers_->end()) return;
  const auto choice = evaluator_.EvaluateTriggers(record, entry->second, Variant::kPlain);
  if (!choice) return;
  const TriggerCandidate& candidate = *choice->candidate;
  if (!IsErrorHrg(candidate.result)) {
    // A record that failed its checks keeps "UZ01Z" whatever the table says.
    if (record.grouped()) record.SetItem(items::kHrg, candidate.result);
    return;
  }
  if (candidate.secondText == kRenalErrorCode) {
    record.set_grouped(false);
    record.AddError(
        GroupingError(items::kRenalMod, modality, MessageCode::kUZ14RenalError, Section::kEpisode));
  }
}

}  // namespace grouper
