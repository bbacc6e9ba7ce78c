// The traces of one request that asked for them: a sink for the spell record and one for
// each episode record, attached to the records for the grouping and finished before the
// answer is written.
#ifndef GROUPER_TRACE_REQUESTTRACE_H_
#define GROUPER_TRACE_REQUESTTRACE_H_

#include <deque>

#include "records/GroupingRequest.h"
#include "trace/TraceNames.h"
#include "trace/TraceSink.h"

namespace grouper {

class RequestTrace {
 public:
  // Attaches a sink to the spell and to every episode of `request`.
  // REQUIRES: `request` and `names` outlive the trace; no episode is added meanwhile.
  RequestTrace(GroupingRequest& request, const TraceNames& names);
  RequestTrace(const RequestTrace&) = delete;
  RequestTrace& operator=(const RequestTrace&) = delete;
  // Detaches the sinks from the records.
  ~RequestTrace();

  // Ends the last step of every record, so that what it wrote is noted.
  void Finish();

 private:
  GroupingRequest& request_;
  std::deque<TraceSink> sinks_;  // the spell's first, then the episodes' in order
};

}  // namespace grouper

#endif  // GROUPER_TRACE_REQUESTTRACE_H_
