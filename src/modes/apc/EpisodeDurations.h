// The duration items of an admitted care episode: the length as received, the length net
// of critical care, rehabilitation and palliative care days, the four-entry duration array
// that the rules sum over, and the length used for reporting.
#ifndef GROUPER_MODES_APC_EPISODEDURATIONS_H_
#define GROUPER_MODES_APC_EPISODEDURATIONS_H_

#include <cstdint>

#include "records/DataRecord.h"

namespace grouper {

// The net length of an episode: `episodeDays` less the three kinds of special care days,
// never below 0. Held at the int64 range, so no input can make it wrap.
int64_t NetEpisodeDays(int64_t episodeDays, int64_t criticalCareDays, int64_t rehabilitationDays,
                       int64_t palliativeCareDays);

// Derives the duration items of one episode.
// Reads (leniently, a missing item as ""): "EpiDur", "CRITICALCAREDAYS",
// "REHABILITATIONDAYS", "SPCDAYS", "CLASSPAT"; none of them is created.
// Writes: "EpiDurValue" (the text "EpiDur" had), "EpiDur" (the net length as decimal text),
// four entries appended to the list "EpiDurArray" (net length; critical care and
// rehabilitation days as received, "" staying ""; palliative care days, "0" for ""), and
// "ReportingEpiDur" (the net length, but "1" for a zero-day ordinary admission, "CLASSPAT"
// "1"). Never fails and adds no error.
void DeriveEpisodeDurations(DataRecord& episode);

}  // namespace grouper

#endif  // GROUPER_MODES_APC_EPISODEDURATIONS_H_
