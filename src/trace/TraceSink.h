// One record's grouping trace: the steps the mode ran on the record, in order, each with
// the trigger lookups it made, the rules it evaluated condition by condition, the
// decisions it reported, the items it wrote and the errors it added or removed. A record
// carries a sink only when its request asked for a trace; every report point checks for
// one first, so grouping without a trace does no work for it.
#ifndef GROUPER_TRACE_TRACESINK_H_
#define GROUPER_TRACE_TRACESINK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/DataRecord.h"
#include "refdata/ReferenceTypes.h"
#include "trace/TraceNames.h"

namespace grouper {

// One condition of a rule as it was evaluated.
struct TracedCondition {
  ConditionType type = ConditionType::kTrue;
  std::string_view item;  // into the reference data
  std::string_view list;  // the list's name; "" without one
  int32_t from = 0;
  int32_t to = 0;
  int16_t threshold = 0;
  bool held = false;
};

// Which rule of a trigger entry a rule was: a group's trigger rule (no candidate) or a
// candidate's rule. Both count from 1; 0 for a rule evaluated outside a trigger entry.
struct RulePlace {
  int32_t group = 0;
  int32_t candidate = 0;
  const TriggerCandidate* of = nullptr;  // the candidate, when it is one's rule
};

// One rule as it was evaluated: its conditions up to the first that failed.
struct TracedRule {
  RulePlace place;
  std::string_view name;  // "" for a rule the data does not name
  bool present = false;   // false: the rule was missing, which never holds
  std::vector<TracedCondition> conditions;
  bool held = false;
};

// The candidate a trigger evaluation chose.
struct TracedChoice {
  int32_t group = 0;
  int32_t candidate = 0;
  std::string_view hrg;
  std::string_view error;  // the candidate's second text
};

// One look-up of a trigger value.
struct TracedLookup {
  std::string_view grouping;  // into the reference data
  std::string_view field;
  std::string key;  // the value looked up
  bool entryFound = false;
  std::optional<std::string> gateField;  // the gate items as the rules saw them
  std::optional<std::string> gatePos;
  std::vector<TracedRule> rules;  // in the order evaluated
  std::optional<TracedChoice> chosen;
};

// An item a step created or changed, with its value afterwards.
struct TracedWrite {
  std::string item;
  bool isList = false;
  std::string text;
  std::vector<std::string> values;
};

struct TracedStep {
  std::string name;
  std::vector<TracedLookup> lookups;
  std::vector<TracedRule> rules;  // evaluated outside a trigger look-up
  std::vector<std::string> decisions;
  std::vector<TracedWrite> wrote;
  std::vector<GroupingError> errorsAdded;
  std::vector<GroupingError> errorsRemoved;
};

class TraceSink {
 public:
  // REQUIRES: `names` outlives the sink.
  explicit TraceSink(const TraceNames& names) : names_(names) {}
  TraceSink(const TraceSink&) = delete;
  TraceSink& operator=(const TraceSink&) = delete;

  // Ends the step before (noting what it wrote to `record`) and starts `name`.
  void BeginStep(std::string_view name, const DataRecord& record);
  // Ends the last step; the trace is complete.
  void Finish(const DataRecord& record);

  // A trigger evaluation of `entry` starts, with the gate items `record` holds now.
  void BeginLookup(const TriggerEntry& entry, const DataRecord& record);
  // `code` was looked up in `table`, which has no entry for it.
  void LookupWithoutEntry(const TriggerTable& table, std::string_view code,
                          const DataRecord& record);
  // The trigger evaluation ends with `group` and `candidate` (from 1) chosen, or none.
  void EndLookup(int32_t group, int32_t candidate, const TriggerCandidate* chosen);

  // A rule's evaluation starts at `place`; its conditions follow, then its outcome.
  void BeginRule(const Rule* rule, RulePlace place);
  void Condition(const RuleCondition& condition, bool held);
  void EndRule(bool held);

  // A decision the step made, in words.
  void Decision(std::string text);

  const std::vector<TracedStep>& steps() const { return steps_; }

 private:
  // What a record held when a step started, to tell what the step wrote. Only catalogued
  // items count: the steps write no others.
  struct Snapshot {
    std::vector<std::pair<ItemId, std::string>> texts;  // in id order
    std::vector<std::pair<ItemId, std::vector<std::string>>> lists;
    std::vector<GroupingError> errors;
  };

  TracedStep& Current();
  void EndStep(const DataRecord& record);
  std::vector<TracedRule>& RuleHome();

  const TraceNames& names_;
  std::vector<TracedStep> steps_;
  Snapshot before_;
  bool open_ = false;      // a step is open and `before_` is its start
  bool inLookup_ = false;  // rules go to the last look-up of the current step
};

}  // namespace grouper

#endif  // GROUPER_TRACE_TRACESINK_H_
