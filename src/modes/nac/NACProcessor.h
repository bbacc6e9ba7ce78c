// The grouping mode "NAC": each record is one outpatient attendance. Its procedures go
// through the code-delete logic and the unbundled, palliative care and procedure HRG steps
// of admitted care, set up for outpatients; the attendance then gets its HRG by the
// outpatient selection and an alternative HRG by its main specialty.
#ifndef GROUPER_MODES_NAC_NACPROCESSOR_H_
#define GROUPER_MODES_NAC_NACPROCESSOR_H_

#include <memory>

#include "modes/RecordByRecordMode.h"
#include "modes/nac/AlternativeHrgStep.h"
#include "modes/nac/NACHrgSelection.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/CodeDeleteLogic.h"
#include "steps/PalliativeCareStep.h"
#include "steps/ProcedureHrgStep.h"
#include "steps/UnbundledHrgStep.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class NACProcessor : public RecordByRecordMode {
 public:
  NACProcessor();

 protected:
  // Registers the six input checks, prepares the rule evaluator and every step. What an
  // earlier Initialise kept is dropped first.
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;

 private:
  // One attendance: true when it ended grouped and no unbundled HRG stood in its way.
  bool GroupRecord(DataRecord& attendance) const override;
  // Creates the diagnosis lists, upper-cases the procedures and runs the input checks.
  bool CheckAttendance(DataRecord& attendance) const;

  std::unique_ptr<EpisodeValidator> validator_;  // the input checks of the last Initialise
  RuleEvaluator evaluator_;                      // shared by every step
  CodeDeleteLogic codeDelete_;
  UnbundledHrgStep unbundled_{kOutpatientUnbundled};
  PalliativeCareStep palliative_{kOutpatientPalliative};
  ProcedureHrgStep procedureHrg_;
  NACHrgSelection selection_;
  AlternativeHrgStep alternative_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_NAC_NACPROCESSOR_H_
