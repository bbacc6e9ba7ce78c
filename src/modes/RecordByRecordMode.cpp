/*
 * Groups a request's records in turn, going on after a failure so that later records are still
 * grouped before the request is marked.
 */
#include "modes/RecordByRecordMode.h"

namespace grouper {

bool RecordByRecordMode::GroupRequest(GroupingRequest& request) const {
  if (request.episodes.empty()) {
    request.spell.set_grouped(emptyRequest_ == EmptyRequest::kGrouped);
    return true;
  }
  bool allGrouped = true;
  for (DataRecord& record : request.episodes) {
    if (!GroupRecord(record)) allGrouped = false;
  }
  request.spell.set_grouped(allGrouped);
  return true;
}

}  // namespace grouper
