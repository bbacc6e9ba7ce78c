// The choice of an admitted care record's HRG among what the five finding steps left:
// trauma, burns, procedure, exception and diagnosis, in this order of precedence, with
// the grouping method that says which of them won.
#ifndef GROUPER_MODES_APC_HRGSELECTION_H_
#define GROUPER_MODES_APC_HRGSELECTION_H_

#include "records/DataRecord.h"

namespace grouper {

// How the record's HRG was decided.
enum class HrgChoice {
  kChosen,     // a candidate won; "HRG" and "GroupingMethodFlag" are its own
  kUnchanged,  // the record kept the "HRG" it already had
  kFailed,     // the record failed to group: "HRG" "UZ01Z", "GroupingMethodFlag" "U"
};

// Chooses the record's HRG. Run on an episode, or on the spell record of a spell of
// several episodes, after the five finding steps.
// Reads: the record's errors, "TraumaHRG", "BurnHRG", "ProcHRG", "ExceptHRG", "DiagHRG"
// (an absent one counts as "", and none is created) and "HRG".
// A record without errors, none of whose non-empty candidates is an error HRG, takes the
// first non-empty candidate: "HRG" is set to it and "GroupingMethodFlag" to "M", "B", "P",
// "G" or "D". An error on the record, or any error HRG among the candidates, blocks every
// candidate. A record whose "HRG" is then absent or "" gets the fallback "UZ01Z" / "U";
// this is the only place that writes it.
HrgChoice SelectHrg(DataRecord& record);

}  // namespace grouper

#endif  // GROUPER_MODES_APC_HRGSELECTION_H_
