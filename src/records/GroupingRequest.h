// One request's spell record, episode records and the two links that the modes set.
#ifndef GROUPER_RECORDS_GROUPINGREQUEST_H_
#define GROUPER_RECORDS_GROUPINGREQUEST_H_

#include <cstddef>
#include <vector>

#include "records/DataRecord.h"

namespace grouper {

struct GroupingRequest {
  // Room for the episodes of most spells from the start: an episode record is large to
  // move, and the list would otherwise move them at its second, third and fifth.
  static constexpr std::size_t kUsualEpisodes = 8;

  GroupingRequest() : result(&spell) { episodes.reserve(kUsualEpisodes); }
  // The links point into the request itself, so it is neither copied nor moved.
  GroupingRequest(const GroupingRequest&) = delete;
  GroupingRequest& operator=(const GroupingRequest&) = delete;

  DataRecord spell;                  // the spell part of the request and the response
  DataRecord* result;                // whose items form the spell part of the response; not owned
  std::vector<DataRecord> episodes;  // one per episode element, in request order
  // For each entry of the spell's "Procedure" list, the episode it came from; not owned.
  std::vector<DataRecord*> procedureSources;
};

}  // namespace grouper

#endif  // GROUPER_RECORDS_GROUPINGREQUEST_H_
