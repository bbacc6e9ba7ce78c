// One request's spell record, episode records and the two links that the modes set.
#ifndef GROUPER_RECORDS_GROUPINGREQUEST_H_
#define GROUPER_RECORDS_GROUPINGREQUEST_H_

#include <vector>

#include "records/DataRecord.h"

namespace grouper {

struct GroupingRequest {
  GroupingRequest() : result(&spell) {}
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
