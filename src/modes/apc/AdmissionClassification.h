// The classification items of an admission that the reporting reads next to the HRG: the
// age band, the admission type and the non-elective type, derived on the record that
// carries the spell's result.
#ifndef GROUPER_MODES_APC_ADMISSIONCLASSIFICATION_H_
#define GROUPER_MODES_APC_ADMISSIONCLASSIFICATION_H_

#include <optional>
#include <string_view>

#include "records/DataRecord.h"

namespace grouper {

// The age band of an age text: "Adult" from 19 on, "Child" up to 18. The age is read as a
// decimal integer (optional blanks and sign, then digits; what follows them is ignored);
// nullopt when the text has no digits there or the value does not fit in 32 bits.
std::optional<std::string_view> AgeBandOf(std::string_view age);

// Derives the classification on the result record.
// Reads: "PSSAge", "PSSCLASSPAT", "ADMIMETH" (none is created).
// Writes: "AgeType" when "PSSAge" reads as an age; and, when "PSSCLASSPAT" and
// "ADMIMETH" are both present and not "": "AdmiType" ("NON" for an admission method that
// does not start with '1', else "ELE", "DAY" or "REG" by the classification "1", "2", "3"
// or "4", unwritten for any other) and "AdmiTypeNE" ("EMR" for an ordinary admission,
// classification "1", by an admission method starting with '2'; else "").
// Never fails and adds no error.
void DeriveAdmissionClassification(DataRecord& result);

}  // namespace grouper

#endif  // GROUPER_MODES_APC_ADMISSIONCLASSIFICATION_H_
