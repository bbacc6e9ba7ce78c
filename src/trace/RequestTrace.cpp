/*
 * Records borrow pointers to sinks owned here until the destructor clears them, so Finish must be
 * called before that.
 */
#include "trace/RequestTrace.h"

namespace grouper {

RequestTrace::RequestTrace(GroupingRequest& request, const TraceNames& names) : request_(request) {
  sinks_.emplace_back(names);
  request_.spell.set_trace(&sinks_.back());
  for (DataRecord& episode : request_.episodes) {
    // Growing a deque at its end leaves earlier sinks in place, so pointers already handed out
    // stay valid.
    sinks_.emplace_back(names);
    episode.set_trace(&sinks_.back());
  }
}

RequestTrace::~RequestTrace() {
  request_.spell.set_trace(nullptr);
  for (DataRecord& episode : request_.episodes) episode.set_trace(nullptr);
}

void RequestTrace::Finish() {
  if (TraceSink* sink = request_.spell.trace()) sink->Finish(request_.spell);
  for (DataRecord& episode : request_.episodes) {
    if (TraceSink* sink = episode.trace()) sink->Finish(episode);
  }
}

}  // namespace grouper
