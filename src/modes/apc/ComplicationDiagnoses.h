// The complication and comorbidity list of an admitted care record: its diagnoses without
// those that only repeat the primary diagnosis or leave its category unspecified, so that
// complication scores never count the primary condition a second time.
#ifndef GROUPER_MODES_APC_COMPLICATIONDIAGNOSES_H_
#define GROUPER_MODES_APC_COMPLICATIONDIAGNOSES_H_

#include <string_view>

#include "records/DataRecord.h"

namespace grouper {

// True when the secondary diagnosis `code` counts as a complication next to the primary
// diagnosis `primary`. It does not when it has four characters or more, shares the
// primary's three-character category, and either has '9' (unspecified) as its fourth
// character or is the primary diagnosis itself.
bool CountsAsComplication(std::string_view code, std::string_view primary);

// Appends to the list "DiagnosisCC" (created when absent, so an empty "Diagnosis" leaves
// it empty) the primary diagnosis and every other diagnosis that counts as a
// complication, in the order of the list "Diagnosis". Used on episodes and on the spell
// record. Reads only "Diagnosis"; never fails and adds no error.
void DeriveComplicationDiagnoses(DataRecord& record);

}  // namespace grouper

#endif  // GROUPER_MODES_APC_COMPLICATIONDIAGNOSES_H_
