// The grouping mode "EM": each record is one emergency attendance, grouped by the smallest
// HRG that any pair of one investigation and one treatment yields, which the patient group
// may then replace.
#ifndef GROUPER_MODES_EM_EMPROCESSOR_H_
#define GROUPER_MODES_EM_EMPROCESSOR_H_

#include <memory>

#include "modes/RecordByRecordMode.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class EMProcessor : public RecordByRecordMode {
 public:
  EMProcessor();

 protected:
  // Finds the pair table and the patient group table, prepares the rule evaluator and
  // registers the four input checks. Everything kept from an earlier Initialise is dropped
  // first, so a failed Initialise leaves the mode uninitialised.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  bool GroupRecord(DataRecord& record) const override;
  // Reports a record without investigations and treatments, gives a lone list its default
  // partner, and runs the input checks.
  bool CheckRecord(DataRecord& record) const;
  // Keeps in "HRG" the smallest HRG that a pair of the record yields.
  void SearchPairs(DataRecord& record) const;
  // Replaces a found HRG with the one the record's patient group yields, if any.
  void ApplyPatientGroup(DataRecord& record) const;

  const TriggerTable* pairTriggers_ = nullptr;     // "EM" by "Combination"; null until found
  const TriggerTable* patientTriggers_ = nullptr;  // "EM" by "AEPatGroup"; null until found
  std::unique_ptr<EpisodeValidator> validator_;    // the input checks of the last Initialise
  RuleEvaluator evaluator_;                        // evaluates both tables' rules
};

}  // namespace grouper

#endif  // GROUPER_MODES_EM_EMPROCESSOR_H_
