// The request loop of a mode whose records are grouped one by one on their own data: a mode
// that is not ready groups nothing and says so; otherwise every record is grouped and the
// request is grouped when each of its records is.
#ifndef GROUPER_MODES_GROUPEACHRECORD_H_
#define GROUPER_MODES_GROUPEACHRECORD_H_

#include <string_view>

#include "records/DataRecord.h"
#include "records/GroupingError.h"
#include "records/GroupingRequest.h"
#include "records/ItemNames.h"

namespace grouper {

// Groups every record of `request` with `groupRecord` (true when that record grouped) and
// marks the request grouped when all of them did; a request without records has nothing
// that failed, so it is grouped too. When `ready` is false (its checks and tables were not
// found, so it would call unchecked records grouped) the request gets a "PLUGIN" error
// with `notInitialised` instead. Returns whether the records were grouped at all.
template <typename GroupRecord>
bool GroupEachRecord(GroupingRequest& request, bool ready, std::string_view notInitialised,
                     const GroupRecord& groupRecord) {
  request.spell.set_grouped(false);
  if (!ready) {
    request.spell.AddError(GroupingError(fields::kPlugin, notInitialised));
    return false;
  }
  bool allGrouped = true;
  for (DataRecord& record : request.episodes) {
    if (!groupRecord(record)) allGrouped = false;
  }
  request.spell.set_grouped(allGrouped);
  return true;
}

}  // namespace grouper

#endif  // GROUPER_MODES_GROUPEACHRECORD_H_
