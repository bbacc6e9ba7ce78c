// The grouping mode "ACC": each record is one adult critical care period, checked against
// the validation lists, grouped through the trigger table keyed by its unit function, and
// given its length in days with a marker when its day counts do not fit it.
#ifndef GROUPER_MODES_ACC_ACCPROCESSOR_H_
#define GROUPER_MODES_ACC_ACCPROCESSOR_H_

#include <memory>

#include "modes/RecordByRecordMode.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class ACCProcessor : public RecordByRecordMode {
 public:
  ACCProcessor();

 protected:
  // Registers the eleven input checks, prepares the rule evaluator and finds the trigger
  // table of the unit functions. Everything kept from an earlier Initialise is dropped
  // first, so a failed Initialise leaves the mode uninitialised.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  bool GroupRecord(DataRecord& record) const override;
  // Writes the HRG that the trigger table chooses for the record's unit function, if any,
  // and reports the critical care grouping error.
  void ChooseHrg(DataRecord& record) const;

  const TriggerTable* accTriggers_ = nullptr;    // "ACC1" by "ACC_CCUF"; null until found
  std::unique_ptr<EpisodeValidator> validator_;  // the input checks of the last Initialise
  RuleEvaluator evaluator_;                      // evaluates the trigger table's rules
};

}  // namespace grouper

#endif  // GROUPER_MODES_ACC_ACCPROCESSOR_H_
