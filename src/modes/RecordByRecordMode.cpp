#include "modes/RecordByRecordMode.h"

#include "records/GroupingError.h"
#include "records/ItemNames.h"

namespace grouper {

bool RecordByRecordMode::Process(GroupingRequest& request) const {
  request.spell.set_grouped(false);
  if (!initialised()) {
    request.spell.AddError(GroupingError(fields::kPlugin, notInitialised_));
    return false;
  }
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
