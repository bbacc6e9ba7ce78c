// The report points the modes and steps put before each step they run: without a trace
// each is one test of a null pointer.
#ifndef GROUPER_TRACE_TRACEPOINTS_H_
#define GROUPER_TRACE_TRACEPOINTS_H_

#include <string>
#include <string_view>

#include "records/DataRecord.h"

namespace grouper {

// Starts the step `name` in `sink`, noting what `record` holds before it.
void BeginTracedStep(TraceSink& sink, std::string_view name, const DataRecord& record);

// Adds a decision, in words, to the current step of `sink`.
void AddTracedDecision(TraceSink& sink, std::string text);

// Starts the step `name` in the record's trace, when it has one.
inline void TraceStep(const DataRecord& record, std::string_view name) {
  if (TraceSink* sink = record.trace()) [[unlikely]] {
    BeginTracedStep(*sink, name, record);
  }
}

// Adds the decision that `words()` puts in words to the record's trace, when it has one;
// without a trace the words are never made.
template <typename Words>
inline void TraceDecision(const DataRecord& record, Words&& words) {
  if (TraceSink* sink = record.trace()) [[unlikely]] {
    AddTracedDecision(*sink, words());
  }
}

}  // namespace grouper

#endif  // GROUPER_TRACE_TRACEPOINTS_H_
