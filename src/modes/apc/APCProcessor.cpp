#include "modes/apc/APCProcessor.h"

#include <string>
#include <string_view>

#include "modes/InitialiseSteps.h"
#include "modes/apc/APCEpisodeCheck.h"
#include "modes/apc/APCFields.h"
#include "modes/apc/APCValidationRules.h"
#include "modes/apc/AdmissionClassification.h"
#include "modes/apc/ComplicationDiagnoses.h"
#include "modes/apc/EpisodeDurations.h"
#include "modes/apc/HrgSelection.h"
#include "records/ItemNames.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

constexpr std::string_view kNotInitialised = "APC Processor has not been initalised";
constexpr std::string_view kUngroupedHrg = "UZ01Z";
constexpr std::string_view kUngroupedMethod = "U";
// Separates the procedures of consecutive episodes in the spell's "Procedure" list.
constexpr std::string_view kEpisodeSeparator = "|";

// The errors of the spell-level HRG steps that the spell does not report: its episodes
// report them already.
constexpr MessageCode kEpisodeLevelErrors[] = {
    MessageCode::kUZ01InvalidPrimaryDiagnosis,   MessageCode::kUZ02PoorlyCodedPrimaryDiagnosis,
    MessageCode::kUZ03DiagnosisConflictsWithAge, MessageCode::kUZ04DiagnosisConflictsWithSite,
    MessageCode::kUZ05InvalidProcedure,          MessageCode::kUZ06PoorlyCodedProcedure,
};

// Overwrites whatever HRG and method the steps chose, keeping the two items consistent with each
// other.
void MarkUngrouped(DataRecord& record) {
  record.SetItem(items::kHrg, kUngroupedHrg);
  record.SetItem(items::kGroupingMethodFlag, kUngroupedMethod);
}

// Only the exact text counts: a record without an HRG item is not ungrouped by this test, so
// MarkUngrouped has to run before it wherever a failure must show.
bool IsUngrouped(const DataRecord& record) {
  const std::string* hrg = record.FindItem(items::kHrg);
  return hrg != nullptr && *hrg == kUngroupedHrg;
}

// A view of the item's text, "" when absent: it stays valid while other items are written.
std::string_view TextOf(const DataRecord& record, ItemName name) {
  const std::string* text = record.FindItem(name);
  return text == nullptr ? std::string_view() : std::string_view(*text);
}

// Returns a copy, so callers can create or replace another list on the same record without holding
// a pointer into it.
ItemList ListOf(const DataRecord& record, ItemName name) {
  const ItemList* list = record.FindList(name);
  return list == nullptr ? ItemList() : *list;
}

// "ProcedureOld" keeps the procedures as coded; one the host sent stays as it came.
void KeepCodedProcedures(DataRecord& episode) {
  // Presence decides, not content: even an empty list stops the copy. This must happen before code
  // deletion, or the kept list would lack the deleted codes.
  if (episode.FindList(items::kProcedureOld) != nullptr) return;
  ItemList coded = ListOf(episode, items::kProcedure);
  episode.List(items::kProcedureOld) = std::move(coded);
}

}  // namespace

APCProcessor::APCProcessor() : ModeProcessorBase(apc_fields::kDefinition, kNotInitialised) {}

bool APCProcessor::InitialiseMode(const ReferenceData& data, PrepareStatus& status) {
  // Nothing of an earlier Initialise survives: its tables may be gone with the last load.
  episodeValidator_ = std::make_unique<EpisodeValidator>(data.validationLists());
  spellValidator_ = std::make_unique<SpellValidator>(data.validationLists());
  bool found = episodeValidator_->AddRules(apc_rules::kEpisodeRules, status);
  if (!spellValidator_->AddRules(apc_rules::kSpellRules, status)) found = false;
  for (std::string_view field : apc_rules::kConsistencyFields) {
    spellValidator_->AddConsistencyField(field);
  }
  if (!evaluator_.Prepare(data, status)) found = false;
  if (!InitialiseSteps(evaluator_, data, status, codeDelete_, unbundledStep_, palliativeStep_,
                       burnsStep_, traumaStep_, procedureStep_, exceptionStep_, diagnosisStep_,
                       episodePbcStep_, spellBuilder_, bestPracticeStep_, spellPbcStep_)) {
    found = false;
  }
  if (!found) {
    episodeValidator_.reset();
    spellValidator_.reset();
  }
  return found;
}

bool APCProcessor::GroupRequest(GroupingRequest& request) const {
  bool allEpisodesGrouped = true;
  for (DataRecord& episode : request.episodes) {
    if (!GroupEpisode(episode)) allEpisodesGrouped = false;
  }
  if (request.episodes.size() == 1) {
    GroupOneEpisodeSpell(request);
  } else {
    GroupAssembledSpell(request, allEpisodesGrouped);
  }
  return true;
}

// A failed check does not end the run: the later steps still execute and can add their own errors,
// and the outcome is decided once at the end.
bool APCProcessor::GroupEpisode(DataRecord& episode) const {
  TraceStep(episode, "EpisodeCheck");
  bool valid = CheckAPCEpisode(episode, *episodeValidator_);
  // Starts as "0" on each episode; GroupOneEpisodeSpell later turns it to "1" for an only episode.
  episode.SetItem(items::kSpellReportFlag, "0");
  KeepCodedProcedures(episode);
  TraceStep(episode, "EpisodeDurations");
  DeriveEpisodeDurations(episode);
  TraceStep(episode, "ComplicationDiagnoses");
  DeriveComplicationDiagnoses(episode);
  TraceStep(episode, "CodeDeleteLogic");
  codeDelete_.Run(episode);
  TraceStep(episode, "UnbundledHrg");
  // This step can bar grouping through its return value, apart from any error on the record. The
  // other Run calls here have no result that is read.
  if (!UnbundledAllowsGrouping(unbundledStep_.Run(episode))) valid = false;
  TraceStep(episode, "PalliativeCare");
  palliativeStep_.Run(episode);
  TraceStep(episode, "Trauma");
  traumaStep_.Run(episode);
  TraceStep(episode, "Burns");
  burnsStep_.Run(episode);
  TraceStep(episode, "ProcedureHrg");
  procedureStep_.Run(episode);
  TraceStep(episode, "ExceptionHrg");
  exceptionStep_.Run(episode);
  TraceStep(episode, "DiagnosisHrg");
  diagnosisStep_.Run(episode);
  TraceStep(episode, "HrgSelection");
  SelectHrg(episode);
  TraceStep(episode, "Pbc");
  episodePbcStep_.Run(episode);
  TraceStep(episode, "Outcome");
  // Both conditions are needed: a single error on the record ungroups the episode even when
  // `valid` is still true.
  const bool grouped = valid && episode.errors().empty();
  if (!grouped) MarkUngrouped(episode);
  episode.set_grouped(grouped);
  return grouped;
}

bool APCProcessor::ValidateSpell(GroupingRequest& request) const {
  // Runs before the loop, so the spell checks are made even when an episode has already failed.
  // One ungrouped episode then makes the result false, however these checks went.
  const bool checked = spellValidator_->ValidateSpell(request);
  for (const DataRecord& episode : request.episodes) {
    if (!episode.grouped()) return false;
  }
  return checked;
}

void APCProcessor::GroupOneEpisodeSpell(GroupingRequest& request) const {
  TraceStep(request.spell, "SpellCheck");
  const bool spellValid = ValidateSpell(request);
  DataRecord& episode = request.episodes.front();
  TraceStep(request.spell, "SpellBuilder");
  TraceDecision(request.spell, [] { return std::string("episode 1 is the spell's only episode"); });
  TraceStep(episode, "SpellItems");
  // The result points into `request.episodes`, so the episodes must stay in place for as long as
  // it is used.
  request.result = &episode;
  episode.SetItem(items::kSpellReportFlag, "1");
  episode.InsertItem(items::kEpiCount, "1");
  if (TextOf(episode, items::kCriticalcaredays).empty()) {
    episode.SetItem(items::kCriticalcaredays, "0");
  }
  if (const ItemList* diagnoses = episode.FindList(items::kDiagnosis)) {
    // Single items are kept apart from lists: inserting them leaves the list where it is.
    if (!diagnoses->empty()) episode.InsertItem(items::kPDiag, (*diagnoses)[0]);
    // With diagnoses "A" and "B" the first item becomes "A" and the second "B"; with "A" alone
    // only the first is written.
    if (diagnoses->size() >= 2) episode.InsertItem(items::kSDiag, (*diagnoses)[1]);
  }
  // The episode's own outcome decides these two, before the spell checks can undo it.
  if (!IsUngrouped(episode)) {
    ItemList ssc = ListOf(episode, items::kSsc);
    episode.List(items::kSpellSSC) = std::move(ssc);
    AddBestPractice(episode);
  }
  TraceStep(episode, "SpellDurations");
  // A source item that is absent gives an empty spell item, because TextOf returns "" for it.
  episode.SetItem(items::kPssclasspat, TextOf(episode, items::kClasspat));
  episode.SetItem(items::kPSSAge, TextOf(episode, items::kAge));
  episode.SetItem(items::kSpellReportingEpiDur, TextOf(episode, items::kReportingEpiDur));
  episode.SetItem(items::kSpellEpiDurValue, TextOf(episode, items::kEpiDurValue));
  // An episode that was grouped but fails the spell checks keeps the spell SSC and the
  // best-practice step's results from above, while its HRG becomes "UZ01Z" and its method "U".
  if (!spellValid) MarkUngrouped(episode);
  TraceStep(episode, "AdmissionClassification");
  DeriveAdmissionClassification(episode);
  // The episode reports the spell's outcome; the spell record's own flag stays false.
  episode.set_grouped(!IsUngrouped(episode));
}

void APCProcessor::GroupAssembledSpell(GroupingRequest& request, bool allEpisodesGrouped) const {
  DataRecord& spell = request.spell;
  TraceStep(spell, "SpellCheck");
  spell.InsertItem(items::kEpiCount, std::to_string(request.episodes.size()));
  const bool spellValid = ValidateSpell(request);
  TraceStep(spell, "SpellProcedures");
  // Code deletion needs the assembled list, and the HRG steps further down work on what the
  // deletion leaves.
  AssembleProcedures(request);
  TraceStep(spell, "CodeDeleteLogic");
  codeDelete_.Run(spell);
  TraceStep(spell, "SpellBuilder");
  spellBuilder_.Build(request);
  TraceStep(spell, "ComplicationDiagnoses");
  DeriveComplicationDiagnoses(spell);
  FindSpellHrg(request);
  TraceStep(spell, "SpellErrors");
  // Has to follow FindSpellHrg, whose steps can add these errors to the spell.
  spell.RemoveErrors(kEpisodeLevelErrors);
  TraceStep(spell, "AdmissionClassification");
  DeriveAdmissionClassification(spell);
  TraceStep(spell, "Outcome");
  // Unlike in the one-episode path, this comes before the SSC and best-practice block, so a spell
  // with one ungrouped episode out of three gets neither.
  if (!spellValid || !allEpisodesGrouped) MarkUngrouped(spell);
  if (!IsUngrouped(spell)) {
    ItemList ssc = ListOf(spell, items::kSsc);
    spell.List(items::kSpellSSC) = std::move(ssc);
    AddBestPractice(spell);
  }
  spell.set_grouped(!IsUngrouped(spell));
}

// Joins the episodes' procedures and records for each entry the episode it came from. Episodes
// {"A", "", "", "B", ""} and {"C"} give "A", "", "B", "|", "C" with sources 1, 1, 1, 1, 2: the two
// blanks shrink to one and the trailing blank is dropped.
void APCProcessor::AssembleProcedures(GroupingRequest& request) {
  // Sized once: an episode gives at most one entry per code of its own and a separator.
  std::size_t room = request.episodes.size();
  std::size_t codedRoom = 0;
  for (const DataRecord& episode : request.episodes) {
    if (const ItemList* own = episode.FindList(items::kProcedure)) room += own->size();
    if (const ItemList* old = episode.FindList(items::kProcedureOld)) codedRoom += old->size();
  }
  ItemList procedures;
  procedures.reserve(room);
  ItemList coded;
  coded.reserve(codedRoom);
  std::vector<DataRecord*>& sources = request.procedureSources;
  sources.clear();
  sources.reserve(room);
  for (std::size_t e = 0; e < request.episodes.size(); ++e) {
    DataRecord& episode = request.episodes[e];
    // Runs of empty codes become one empty entry, and only before a code that follows.
    bool blankPending = false;
    if (const ItemList* own = episode.FindList(items::kProcedure)) {
      for (const std::string& code : *own) {
        if (code.empty()) {
          blankPending = true;
          continue;
        }
        if (blankPending) {
          procedures.emplace_back();
          sources.push_back(&episode);
          blankPending = false;
        }
        procedures.push_back(code);
        sources.push_back(&episode);
      }
    }
    // A separator is credited to the episode before it, and the last episode adds none, so three
    // episodes give two separators.
    if (e + 1 < request.episodes.size()) {
      procedures.emplace_back(kEpisodeSeparator);
      sources.push_back(&episode);
    }
    if (const ItemList* old = episode.FindList(items::kProcedureOld)) {
      // Copied whole, with blanks and without separators, so positions in this list do not match
      // the sources.
      coded.insert(coded.end(), old->begin(), old->end());
    }
  }
  // Set, not appended to: the sources must line up with the list position by position.
  request.spell.List(items::kProcedure) = std::move(procedures);
  request.spell.List(items::kProcedureOld) = std::move(coded);
}

// Repeats the HRG part of the episode sequence on the spell, without the palliative and unbundled
// steps. SelectHrg comes after the trauma, burns, procedure, exception and diagnosis steps, as it
// does for an episode.
void APCProcessor::FindSpellHrg(GroupingRequest& request) const {
  DataRecord& spell = request.spell;
  // The first episode's trauma item, whatever its value, lets the spell look for one.
  if (!request.episodes.empty() &&
      request.episodes.front().FindItem(items::kTraumaHrg) != nullptr) {
    TraceStep(spell, "Trauma");
    traumaStep_.Run(spell);
  }
  TraceStep(spell, "Burns");
  burnsStep_.Run(spell);
  TraceStep(spell, "ProcedureHrg");
  procedureStep_.Run(spell);
  TraceStep(spell, "ExceptionHrg");
  exceptionStep_.Run(spell);
  TraceStep(spell, "DiagnosisHrg");
  diagnosisStep_.Run(spell);
  TraceStep(spell, "HrgSelection");
  SelectHrg(spell);
  TraceStep(spell, "Pbc");
  spellPbcStep_.Run(spell);
}

void APCProcessor::AddBestPractice(DataRecord& result) const {
  TraceStep(result, "BestPractice");
  // The best-practice rules read the procedures as coded, before any code deletion: the
  // two lists trade places for the step, and a copy of the coded ones stays behind.
  ItemList& procedures = result.List(items::kProcedure);
  ItemList kept;
  // The swap leaves the record's list empty, so without a "ProcedureOld" list the step sees no
  // procedures at all.
  kept.swap(procedures);
  if (const ItemList* coded = result.FindList(items::kProcedureOld)) procedures = *coded;
  bestPracticeStep_.Run(result);
  // Puts back the list as code deletion left it and discards any change made to the temporary one.
  result.List(items::kProcedure) = std::move(kept);
}

}  // namespace grouper
