// The grouping mode "PCC": one record per day of paediatric critical care, in request order.
// Each day is checked, its activity codes are completed, and the dominant code gives its
// HRG; the extracorporeal days and the long-term runs are counted across the request.
#ifndef GROUPER_MODES_PCC_PCCPROCESSOR_H_
#define GROUPER_MODES_PCC_PCCPROCESSOR_H_

#include <cstdint>
#include <memory>

#include "modes/ModeProcessorBase.h"
#include "modes/pcc/PCCHrgStep.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class PCCProcessor : public ModeProcessorBase {
 public:
  PCCProcessor();

 protected:
  // Checks and groups every day of the request in request order.
  bool GroupRequest(GroupingRequest& request) const override;

  // Registers the five input checks, prepares the rule evaluator and the HRG step. What an
  // earlier Initialise kept is dropped first.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  // What the days of one request carry over to the next day.
  struct RequestCounts {
    int64_t extracorporealDays = 0;  // days so far that kept a code "13"
    LongTermRuns runs;
  };

  // Groups one day; true when it ended grouped.
  bool GroupDay(DataRecord& day, RequestCounts& counts) const;
  // The dates, the upper-cased code lists and the input checks; true when all passed.
  bool CheckDay(DataRecord& day) const;

  std::unique_ptr<EpisodeValidator> validator_;  // the input checks of the last Initialise
  RuleEvaluator evaluator_;                      // evaluates the trigger tables' rules
  PCCHrgStep hrgStep_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_PCC_PCCPROCESSOR_H_
