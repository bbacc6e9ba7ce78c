// The grouping mode "NRD": each record is one renal activity record, checked against the
// validation lists and grouped through the renal trigger table keyed by its modality.
#ifndef GROUPER_MODES_NRD_RENALPROCESSOR_H_
#define GROUPER_MODES_NRD_RENALPROCESSOR_H_

#include <memory>

#include "modes/RecordByRecordMode.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class RenalProcessor : public RecordByRecordMode {
 public:
  RenalProcessor();

 protected:
  // Registers the seven input checks, prepares the rule evaluator and finds the renal
  // trigger table. Everything kept from an earlier Initialise is dropped first, so a
  // failed Initialise leaves the mode uninitialised rather than half on old data.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  bool GroupRecord(DataRecord& record) const override;
  // Blanks or upper-cases the optional items and runs the input checks.
  bool CheckRecord(DataRecord& record) const;
  // Applies the trigger table's choice for the record's modality, if any.
  void ChooseHrg(DataRecord& record) const;

  const TriggerTable* renalTriggers_ = nullptr;  // "Renal" by "RenalMod"; null until found
  std::unique_ptr<EpisodeValidator> validator_;  // the input checks of the last Initialise
  RuleEvaluator evaluator_;                      // evaluates the trigger table's rules
};

}  // namespace grouper

#endif  // GROUPER_MODES_NRD_RENALPROCESSOR_H_
