// The spell builder of a spell of several episodes: picks the dominant episode (by its
// procedure, a first-episode trauma or its primary diagnosis), marks it, and writes on the
// spell record the patient and admission items, the ordered and cleaned diagnosis list, the
// unbundled HRGs of every episode and the summed durations.
#ifndef GROUPER_MODES_APC_SPELLBUILDER_H_
#define GROUPER_MODES_APC_SPELLBUILDER_H_

#include <cstdint>

#include "records/GroupingRequest.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "steps/StepTables.h"

namespace grouper {

class SpellBuilder {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const CodeList* procHier = nullptr;  // "ProcHier": procedure code -> rank
    const CodeList* diagHier = nullptr;  // "DiagHier": diagnosis code -> rank
    const CodeList* pnco = nullptr;      // "PNCO": diagnosis codes, membership only
  };

  SpellBuilder() = default;
  SpellBuilder(const SpellBuilder&) = delete;
  SpellBuilder& operator=(const SpellBuilder&) = delete;

  // Keeps the lists "ProcHier", "DiagHier" and "PNCO". False, with each missing one
  // reported to `status`, when any is missing; references of an earlier call are dropped
  // first either way.
  // REQUIRES: `data` outlives every later Build.
  bool Initialise(const ReferenceData& data, PrepareStatus& status);

  // Builds the spell record of `request` from its episodes, its spell "Procedure" list
  // and the procedure source list, and sets "SpellReportFlag" "1" on the dominant
  // episode. A spell without episodes gets only the "Zero episode spell" error. Does
  // nothing when not initialised.
  void Build(GroupingRequest& request) const;

 private:
  // The best procedure rank and its episode; none when no rank above 2 was found.
  struct Dominance {
    int32_t rank = -1;
    const DataRecord* episode = nullptr;
  };

  // What the walk over the episodes found besides the dominance.
  struct Gathered {
    bool someEpisodeLacksPnco = false;
    int64_t epiDur = 0;  // the sums, held at the int64 range
    int64_t epiDurValue = 0;
    int64_t criticalCareDays = 0;
  };

  Dominance FindProcedureDominance(const GroupingRequest& request) const;
  // Walks the episodes: gathers the unbundled HRGs and the diagnosis list into the spell
  // record, lets a primary diagnosis take the dominance, and adds up the durations.
  Gathered GatherEpisodes(GroupingRequest& request, Dominance& dominance) const;
  // Empties repeats of the primary diagnosis and, when some episode lacks a PNCO code,
  // every PNCO code.
  void CleanDiagnoses(ItemList& diagnoses, bool someEpisodeLacksPnco) const;
  bool LacksPnco(const ItemList& diagnoses) const;

  StepTables<Tables> tables_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_SPELLBUILDER_H_
