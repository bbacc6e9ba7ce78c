// The grouping mode "NCC": one record per day of neonatal critical care. Each day gets its
// weight band, is checked, has its activity codes completed from the baby's gestation,
// age, weight and discharge, and is grouped by its dominant code on its own data.
#ifndef GROUPER_MODES_NCC_NCCPROCESSOR_H_
#define GROUPER_MODES_NCC_NCCPROCESSOR_H_

#include <memory>

#include "modes/ModeProcessorBase.h"
#include "modes/ncc/NCCHrgStep.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class NCCProcessor : public ModeProcessorBase {
 public:
  NCCProcessor();

 protected:
  // Checks and groups every day of the request. "Success" says whether the request's own
  // record has errors; each day's errors show on that day.
  bool GroupRequest(GroupingRequest& request) const override;

  // Registers the six input checks, prepares the rule evaluator and the HRG step. What an
  // earlier Initialise kept is dropped first.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  void GroupDay(DataRecord& day) const;
  // The dates and the input checks; true when all passed.
  bool CheckDay(DataRecord& day) const;

  std::unique_ptr<EpisodeValidator> validator_;  // the input checks of the last Initialise
  RuleEvaluator evaluator_;                      // evaluates the trigger table's rules
  NCCHrgStep hrgStep_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_NCC_NCCPROCESSOR_H_
