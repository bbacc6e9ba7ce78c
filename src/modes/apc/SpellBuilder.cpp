/*
 * Merges a request's episodes into its spell record and decides which episode is dominant. Build
 * asks the procedures first, lets a trauma HRG on the first episode override them, and then walks
 * the episodes once to sum durations and join lists; during that walk a primary diagnosis can
 * still take dominance unless the decision is final. The dominant episode's items are copied only
 * after the walk, and the joined diagnoses are cleaned last. Without a successful Initialise,
 * Build leaves the request untouched.
 */
#include "modes/apc/SpellBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "records/ItemNames.h"
#include "records/NumberText.h"
#include "rules/ReferenceNames.h"
#include "trace/TracePoints.h"

namespace grouper {
namespace {

constexpr std::string_view kDiagHier = "DiagHier";
constexpr std::string_view kPnco = "PNCO";
constexpr std::string_view kSpellField = "SPELL";
constexpr std::string_view kZeroEpisodes = "Zero episode spell";

// A procedure rank up to this does not decide the spell.
constexpr int32_t kDecidingProcedureRank = 3;
// The rank of a decision that no diagnosis can overturn.
constexpr int32_t kFinalRank = 9999;
// The room the spell's diagnosis list is given before the walk.
constexpr std::size_t kDiagnosisRoom = 30;

// The items the spell takes from its dominant episode, "" when the episode lacks them.
constexpr ItemName kDominantItems[] = {items::kAge,      items::kSex,      items::kClasspat,
                                       items::kMainspef, items::kTretspef, items::kNeocare};

// Reading an absent item does not create it. The view points into the record, so it must not be
// used after that item is rewritten.
std::string_view TextOf(const DataRecord& record, ItemName name) {
  const std::string* text = record.FindItem(name);
  return text == nullptr ? std::string_view() : std::string_view(*text);
}

// The sum is held at the int64 range, so extreme day counts cannot make it wrap.
void AddItem(int64_t& sum, const DataRecord& record, ItemName name) {
  sum = SaturatingAdd(sum, ReadLenientInteger(TextOf(record, name)));
}

// The position of `episode` among the request's episodes; the first when it is none of them.
std::size_t IndexOfEpisode(const GroupingRequest& request, const DataRecord* episode) {
  // Episodes are compared by address, not content, so the pointer must lead into this request's
  // own vector. Null matches none and gives 0, which is how Build falls back to the first episode.
  for (std::size_t i = 0; i < request.episodes.size(); ++i) {
    if (&request.episodes[i] == episode) return i;
  }
  return 0;
}

// "episode 2", counting from 1, for a trace.
std::string EpisodeWords(const GroupingRequest& request, const DataRecord* episode) {
  return "episode " + std::to_string(IndexOfEpisode(request, episode) + 1);
}

const ItemList kNoDiagnoses;
// GatherEpisodes keeps a pointer to this list and reads it after its loop, so it must outlive the
// loop.
const ItemList kBlankDiagnosis = {""};

using Tables = SpellBuilder::Tables;
constexpr Need<Tables> kNeeds[] = {
    {&Tables::procHier, lists::kProcHier},
    {&Tables::diagHier, kDiagHier},
    {&Tables::pnco, kPnco},
};

}  // namespace

// Takes no evaluator: Build only looks up ranks and codes in lists and evaluates no rules.
bool SpellBuilder::Initialise(const ReferenceData& data, PrepareStatus& status) {
  return tables_.Find(kNeeds, data, status);
}

void SpellBuilder::Build(GroupingRequest& request) const {
  if (!tables_.ready()) return;
  DataRecord& spell = request.spell;
  if (request.episodes.empty()) {
    spell.AddError(GroupingError(kSpellField, kZeroEpisodes));
    return;
  }
  const DataRecord& first = request.episodes.front();
  Dominance dominance = FindProcedureDominance(request);
  // The admission items come from the first episode, whichever one is dominant, just as the
  // discharge items below come from the last.
  spell.SetItem(items::kAdmimeth, TextOf(first, items::kAdmimeth));
  spell.SetItem(items::kAdmisorc, TextOf(first, items::kAdmisorc));
  spell.SetItem(items::kPssclasspat, TextOf(first, items::kClasspat));
  spell.SetItem(items::kPSSAge, TextOf(first, items::kAge));
  if (!TextOf(first, items::kTraumaHrg).empty()) {
    TraceDecision(spell, [&] {
      return "episode 1 has the trauma HRG " + std::string(TextOf(first, items::kTraumaHrg)) +
             ": it is dominant, and no diagnosis overturns that";
    });
    // Replaces even a procedure decision for another episode; the final rank then stops the
    // diagnosis walk from changing it.
    dominance = {kFinalRank, &first};
  }

  // The walk may change `dominance`, so its episode is read only afterwards.
  const Gathered gathered = GatherEpisodes(request, dominance);
  DataRecord& dominant = request.episodes[IndexOfEpisode(request, dominance.episode)];
  TraceDecision(spell, [&] {
    return "the dominant episode is " + EpisodeWords(request, &dominant) +
           (dominance.episode == nullptr ? ", the first, since no rank decided" : "");
  });
  dominant.SetItem(items::kSpellReportFlag, "1");
  for (ItemName name : kDominantItems) spell.SetItem(name, TextOf(dominant, name));

  // Single items are kept apart from lists: inserting them leaves the list where it is.
  const ItemList& leading = spell.List(items::kDiagnosis);
  // Both are taken before the cleaning below. With the diagnoses "A", "A", the second item still
  // gets "A", although the list ends as "A", "".
  if (!leading.empty()) spell.InsertItem(items::kPDiag, leading[0]);
  if (leading.size() >= 2) spell.InsertItem(items::kSDiag, leading[1]);
  const DataRecord& last = request.episodes.back();
  spell.SetItem(items::kDismeth, TextOf(last, items::kDismeth));
  spell.SetItem(items::kDisdest, TextOf(last, items::kDisdest));
  CleanDiagnoses(spell.List(items::kDiagnosis), gathered.someEpisodeLacksPnco);

  const std::string epiDur = std::to_string(gathered.epiDur);
  spell.SetItem(items::kEpiDur, epiDur);
  spell.SetItem(items::kSpellEpiDurValue, std::to_string(gathered.epiDurValue));
  spell.SetItem(items::kCriticalcaredays, std::to_string(gathered.criticalCareDays));
  // An ordinary admission never reports zero days.
  const bool reportsOneDay = gathered.epiDur == 0 && TextOf(spell, items::kClasspat) == "1";
  spell.SetItem(items::kSpellReportingEpiDur, reportsOneDay ? "1" : epiDur);
}

// Finds the episode whose procedure ranks highest. Entry i of the sources names the episode that
// procedure i came from, so the two lists must keep the same order. With ranks 2, 5, 5 the
// procedure at position 1 wins.
SpellBuilder::Dominance SpellBuilder::FindProcedureDominance(const GroupingRequest& request) const {
  Dominance best;
  const ItemList* procedures = request.spell.FindList(items::kProcedure);
  if (procedures == nullptr) return best;
  // A list longer than its sources (a host's own spell entries) names no episode beyond.
  const std::size_t walked = std::min(procedures->size(), request.procedureSources.size());
  for (std::size_t i = 0; i < walked; ++i) {
    const std::optional<int32_t> ranked = tables_->procHier->HeldValue((*procedures)[i]);
    // Only a strictly higher rank replaces the best, so the earlier procedure wins a tie.
    if (!ranked || *ranked <= best.rank) continue;
    best = {*ranked, request.procedureSources[i]};
    TraceDecision(request.spell, [&] {
      return "procedure " + (*procedures)[i] + " at position " + std::to_string(i) + " (" +
             EpisodeWords(request, best.episode) + ") has the highest ProcHier rank so far, " +
             std::to_string(best.rank);
    });
  }
  // A best rank of 3 decides; with 2 the episode found is dropped and the choice is left to the
  // diagnoses.
  if (best.rank < kDecidingProcedureRank) {
    TraceDecision(request.spell, [&] {
      return "no procedure ranks " + std::to_string(kDecidingProcedureRank) +
             " or more in ProcHier: the procedures decide no episode";
    });
    return Dominance{};
  }
  TraceDecision(request.spell, [&] {
    return "the procedure rank " + std::to_string(best.rank) + " makes " +
           EpisodeWords(request, best.episode) + " dominant, and no diagnosis overturns that";
  });
  // The final rank is returned in place of the real one, so that no diagnosis rank is compared
  // with it.
  return {kFinalRank, best.episode};
}

// Joins the episodes' lists and updates `dominance` in place. An episode that takes dominance puts
// its diagnoses in front of those gathered so far. If no procedure decided and the primary
// diagnoses rank 4, 2 and 7, episodes 1 and 3 become front blocks and episode 2 an end block, so
// the list runs episode 3, 1, 2 and opens with the dominant episode's primary diagnosis.
SpellBuilder::Gathered SpellBuilder::GatherEpisodes(GroupingRequest& request,
                                                    Dominance& dominance) const {
  DataRecord& spell = request.spell;
  // Both lists are created first and then held: nothing else is created on the spell
  // record until the walk is over.
  spell.List(items::kUnbundledHrg);
  spell.List(items::kDiagnosis);
  ItemList& unbundled = *spell.FindList(items::kUnbundledHrg);
  ItemList& diagnoses = *spell.FindList(items::kDiagnosis);
  // Diagnoses inserted at the front and appended at the end are kept apart and joined
  // once at the end, so that a spell of many episodes is not shifted again and again: the
  // list is the front blocks, latest first, then the end blocks in order.
  ItemList existing;
  // Entries the spell already had are moved aside and become the first end block.
  existing.swap(diagnoses);
  // The blocks point at the episodes' own lists, which must stay unchanged until the join copies
  // them.
  std::vector<const ItemList*> frontBlocks;
  std::vector<const ItemList*> endBlocks;
  frontBlocks.reserve(request.episodes.size());
  endBlocks.reserve(request.episodes.size() + 1);
  if (!existing.empty()) endBlocks.push_back(&existing);
  std::size_t unbundledCount = unbundled.size();
  for (const DataRecord& episode : request.episodes) {
    if (const ItemList* own = episode.FindList(items::kUnbundledHrg)) unbundledCount += own->size();
  }
  unbundled.reserve(unbundledCount);
  std::size_t count = existing.size();
  Gathered gathered;
  for (const DataRecord& episode : request.episodes) {
    if (const ItemList* own = episode.FindList(items::kUnbundledHrg)) {
      unbundled.insert(unbundled.end(), own->begin(), own->end());
    }
    const ItemList* found = episode.FindList(items::kDiagnosis);
    const ItemList& episodeDiagnoses = found == nullptr ? kNoDiagnoses : *found;
    if (episodeDiagnoses.empty()) {
      // A blank is added only while nothing has been gathered, so at most once. If episode 1 has
      // no diagnoses and episode 2 has an unranked "A", the list becomes "", "A" and the spell's
      // primary diagnosis is "".
      if (count == 0) {
        endBlocks.push_back(&kBlankDiagnosis);
        count = 1;
      }
    } else {
      const std::optional<int32_t> ranked = tables_->diagHier->HeldValue(episodeDiagnoses.front());
      // The first test keeps a final decision even against a listed rank above 9999. The strict
      // comparison lets the earlier episode win a tie.
      if (dominance.rank < kFinalRank && ranked && *ranked > dominance.rank) {
        TraceDecision(spell, [&] {
          return "the primary diagnosis " + episodeDiagnoses.front() + " of " +
                 EpisodeWords(request, &episode) + " has DiagHier rank " + std::to_string(*ranked) +
                 (dominance.episode == nullptr ? ", the first rank found"
                                               : ", above " + std::to_string(dominance.rank)) +
                 ": that episode is dominant so far";
        });
        dominance = {*ranked, &episode};
        frontBlocks.push_back(&episodeDiagnoses);
      } else if (dominance.episode == &episode) {
        // Reached for an episode that a procedure or the trauma HRG had made dominant before the
        // walk; its diagnoses still go in front.
        frontBlocks.push_back(&episodeDiagnoses);
      } else {
        endBlocks.push_back(&episodeDiagnoses);
      }
      count += episodeDiagnoses.size();
    }
    // Tested on each episode's own diagnoses, not on the joined list, and no longer once one
    // episode lacks such a code.
    if (!gathered.someEpisodeLacksPnco) gathered.someEpisodeLacksPnco = LacksPnco(episodeDiagnoses);
    AddItem(gathered.epiDur, episode, items::kEpiDur);
    AddItem(gathered.epiDurValue, episode, items::kEpiDurValue);
    AddItem(gathered.criticalCareDays, episode, items::kCriticalcaredays);
  }
  diagnoses.reserve(std::max(count, kDiagnosisRoom));
  // Walked backwards, so the episode that took dominance last comes first.
  for (auto block = frontBlocks.rbegin(); block != frontBlocks.rend(); ++block) {
    diagnoses.insert(diagnoses.end(), (*block)->begin(), (*block)->end());
  }
  for (const ItemList* block : endBlocks) {
    diagnoses.insert(diagnoses.end(), block->begin(), block->end());
  }
  return gathered;
}

// True for an empty list, so an episode without diagnoses is enough to switch on the clearing of
// PNCO codes.
bool SpellBuilder::LacksPnco(const ItemList& diagnoses) const {
  return std::none_of(diagnoses.begin(), diagnoses.end(), [this](const std::string& code) {
    return tables_->pnco->Value(code).has_value();
  });
}

// Entries are emptied rather than erased, so the others keep their positions. With "A", "B", "A"
// and "B" in PNCO, the result is "A", "", "" if some episode lacks a PNCO code, and "A", "B", ""
// if none does. The first entry can be cleared too; its repeats then no longer equal it, but the
// PNCO test clears them as well.
void SpellBuilder::CleanDiagnoses(ItemList& diagnoses, bool someEpisodeLacksPnco) const {
  for (std::size_t i = 0; i < diagnoses.size(); ++i) {
    if (i > 0 && diagnoses[i] == diagnoses[0]) {
      diagnoses[i].clear();
    } else if (someEpisodeLacksPnco && tables_->pnco->Value(diagnoses[i])) {
      diagnoses[i].clear();
    }
  }
}

}  // namespace grouper
