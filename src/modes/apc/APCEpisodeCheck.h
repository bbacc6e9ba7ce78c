// The check of one admitted care episode before grouping: a non-blank identifier and first
// diagnosis, upper-cased diagnosis and procedure codes, then the episode's input rules.
#ifndef GROUPER_MODES_APC_APCEPISODECHECK_H_
#define GROUPER_MODES_APC_APCEPISODECHECK_H_

#include "records/DataRecord.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

// Checks `episode` and runs `validator` on it; creates the lists "Diagnosis" and
// "Procedure" when absent. True when the identifier and the first diagnosis are there and
// every rule passed.
bool CheckAPCEpisode(DataRecord& episode, const EpisodeValidator& validator);

}  // namespace grouper

#endif  // GROUPER_MODES_APC_APCEPISODECHECK_H_
