// The skeleton of a mode whose records are grouped one by one, each on its own data: every
// record is grouped and the request is grouped when each of its records is. What a request
// without records answers is each mode's own choice, named where the mode is constructed.
#ifndef GROUPER_MODES_RECORDBYRECORDMODE_H_
#define GROUPER_MODES_RECORDBYRECORDMODE_H_

#include <string_view>

#include "modes/ModeProcessorBase.h"
#include "records/DataRecord.h"
#include "records/GroupingRequest.h"

namespace grouper {

// What a request without records answers.
enum class EmptyRequest {
  kGrouped,    // nothing in it failed, so it succeeds ("Success":true)
  kUngrouped,  // nothing in it was grouped, so it does not succeed ("Success":false)
};

class RecordByRecordMode : public ModeProcessorBase {
 public:
  // `notInitialised` is the "PLUGIN" error's text while the mode is not initialised.
  // REQUIRES: `notInitialised` refers to static storage.
  RecordByRecordMode(const ModeDefinition& definition, std::string_view notInitialised,
                     EmptyRequest emptyRequest)
      : ModeProcessorBase(definition, notInitialised), emptyRequest_(emptyRequest) {}

 protected:
  // Groups every record of the request and marks it grouped when all of them were.
  bool GroupRequest(GroupingRequest& request) const final;

  // Checks and groups one record; true when it ended grouped.
  virtual bool GroupRecord(DataRecord& record) const = 0;

 private:
  EmptyRequest emptyRequest_;  // fixed by the mode
};

}  // namespace grouper

#endif  // GROUPER_MODES_RECORDBYRECORDMODE_H_
