/*
 * Turns the steps recorded in a TraceSink into nested JSON. WriteTraceMember walks the steps in
 * their stored order, and WriteStep descends from each into its lookups, rules, decisions, writes
 * and error changes. The helpers share only the JsonWriter, so each must close whatever it opens
 * before it returns. Many members are left out when there is nothing to tell, so a missing member
 * carries meaning for the reader.
 */
#include "protocol/TraceJson.h"

#include "refdata/ConditionTypes.h"

namespace grouper {
namespace {

// The condition types whose threshold means something: a sum or a nesting depth.
bool UsesThreshold(ConditionType type) {
  // A condition type not listed here falls to the default, and its threshold then never shows in
  // the trace.
  switch (type) {
    case ConditionType::kNestedDataItemInList:
    case ConditionType::kNestedDgvpInList:
    case ConditionType::kSumListValues:
    case ConditionType::kSumDistinctValues:
      return true;
    default:
      return false;
  }
}

// Writes key and value together, so that a key is never left without its value. WriteNumber and
// WriteFlag do the same for their types.
void WriteText(JsonWriter& writer, std::string_view key, std::string_view text) {
  WriteKey(writer, key);
  WriteString(writer, text);
}

void WriteNumber(JsonWriter& writer, std::string_view key, int64_t number) {
  WriteKey(writer, key);
  writer.Int64(number);
}

void WriteFlag(JsonWriter& writer, std::string_view key, bool flag) {
  WriteKey(writer, key);
  writer.Bool(flag);
}

// Every member but "Threshold" is written for each condition, even when its text is empty.
void WriteCondition(JsonWriter& writer, const TracedCondition& condition) {
  writer.StartObject();
  WriteText(writer, "Type", ConditionTypeName(condition.type));
  WriteText(writer, "Item", condition.item);
  WriteNumber(writer, "From", condition.from);
  WriteNumber(writer, "To", condition.to);
  WriteText(writer, "List", condition.list);
  if (UsesThreshold(condition.type)) WriteNumber(writer, "Threshold", condition.threshold);
  WriteFlag(writer, "Held", condition.held);
  writer.EndObject();
}

// A group or candidate of 0 counts as not set and is left out: group 2 with candidate 0 gives
// "Group":2 and no "Candidate". "HRG" appears only when the place points to an entry to take the
// result from.
void WriteRule(JsonWriter& writer, const TracedRule& rule) {
  writer.StartObject();
  if (rule.place.group > 0) WriteNumber(writer, "Group", rule.place.group);
  if (rule.place.candidate > 0) WriteNumber(writer, "Candidate", rule.place.candidate);
  if (rule.place.of != nullptr) WriteText(writer, "HRG", rule.place.of->result);
  WriteKey(writer, "Rule");
  // A rule that is not present is written as null, which keeps it apart from a present rule with
  // an empty name.
  if (rule.present) {
    WriteString(writer, rule.name);
  } else {
    writer.Null();
  }
  WriteFlag(writer, "Held", rule.held);
  WriteKey(writer, "Conditions");
  writer.StartArray();
  for (const TracedCondition& condition : rule.conditions) WriteCondition(writer, condition);
  writer.EndArray();
  writer.EndObject();
}

// Writes the array even when `rules` is empty; WriteStep checks for that beforehand, WriteLookup
// does not.
void WriteRules(JsonWriter& writer, const std::vector<TracedRule>& rules) {
  WriteKey(writer, "Rules");
  writer.StartArray();
  for (const TracedRule& rule : rules) WriteRule(writer, rule);
  writer.EndArray();
}

// The gate members are optional values, so one that is set to an empty text is still written and
// only an unset one is missing.
void WriteLookup(JsonWriter& writer, const TracedLookup& lookup) {
  writer.StartObject();
  WriteText(writer, "Grouping", lookup.grouping);
  WriteText(writer, "Field", lookup.field);
  WriteText(writer, "Key", lookup.key);
  if (lookup.gateField) WriteText(writer, "GateTriggerField", *lookup.gateField);
  if (lookup.gatePos) WriteText(writer, "GateTriggerPos", *lookup.gatePos);
  WriteFlag(writer, "Entry", lookup.entryFound);
  // Rules and choice exist only for a found entry. "Entry":false therefore ends the object,
  // whereas "Entry":true with "Chosen":null says that the entry was there but nothing was chosen
  // from it.
  if (lookup.entryFound) {
    WriteRules(writer, lookup.rules);
    WriteKey(writer, "Chosen");
    if (lookup.chosen) {
      writer.StartObject();
      WriteNumber(writer, "Group", lookup.chosen->group);
      WriteNumber(writer, "Candidate", lookup.chosen->candidate);
      WriteText(writer, "HRG", lookup.chosen->hrg);
      if (!lookup.chosen->error.empty()) WriteText(writer, "Error", lookup.chosen->error);
      writer.EndObject();
    } else {
      writer.Null();
    }
  }
  writer.EndObject();
}

// The member's name tells the kind: "Values" with an array for a list, "Value" for a single text.
// A list written empty still shows as an empty array.
void WriteWrite(JsonWriter& writer, const TracedWrite& write) {
  writer.StartObject();
  WriteText(writer, "Item", write.item);
  if (write.isList) {
    WriteKey(writer, "Values");
    writer.StartArray();
    for (const std::string& value : write.values) WriteString(writer, value);
    writer.EndArray();
  } else {
    WriteText(writer, "Value", write.text);
  }
  writer.EndObject();
}

// Free text moves from `value` to "Message" as in the response, but here "Value" and "Index" are
// then left out instead of filled. The error's section is not shown.
void WriteError(JsonWriter& writer, const GroupingError& error) {
  const bool freeText = error.code == MessageCode::kFreeText;
  writer.StartObject();
  WriteText(writer, "Field", error.field);
  WriteText(writer, "Message", freeText ? std::string_view(error.value) : MessageText(error.code));
  if (!freeText) {
    WriteText(writer, "Value", error.value);
    WriteText(writer, "Index", error.index);
  }
  writer.EndObject();
}

// The caller gives the key because a step lists added and removed errors separately; an empty list
// writes nothing.
void WriteErrors(JsonWriter& writer, std::string_view key,
                 const std::vector<GroupingError>& errors) {
  if (errors.empty()) return;
  WriteKey(writer, key);
  writer.StartArray();
  for (const GroupingError& error : errors) WriteError(writer, error);
  writer.EndArray();
}

// Only "Step" is certain to appear; a step that recorded nothing else is an object with its name
// alone.
void WriteStep(JsonWriter& writer, const TracedStep& step) {
  writer.StartObject();
  WriteText(writer, "Step", step.name);
  if (!step.lookups.empty()) {
    WriteKey(writer, "Lookups");
    writer.StartArray();
    for (const TracedLookup& lookup : step.lookups) WriteLookup(writer, lookup);
    writer.EndArray();
  }
  // These are the rules the step holds directly; those of a lookup are written inside that lookup.
  if (!step.rules.empty()) WriteRules(writer, step.rules);
  if (!step.decisions.empty()) {
    WriteKey(writer, "Decisions");
    writer.StartArray();
    for (const std::string& decision : step.decisions) WriteString(writer, decision);
    writer.EndArray();
  }
  if (!step.wrote.empty()) {
    WriteKey(writer, "Wrote");
    writer.StartArray();
    for (const TracedWrite& write : step.wrote) WriteWrite(writer, write);
    writer.EndArray();
  }
  WriteErrors(writer, "ErrorsAdded", step.errorsAdded);
  WriteErrors(writer, "ErrorsRemoved", step.errorsRemoved);
  writer.EndObject();
}

}  // namespace

// The caller must have an object open. A sink without steps gives an empty array, which still
// shows that a trace was asked for.
void WriteTraceMember(JsonWriter& writer, const TraceSink& sink) {
  WriteKey(writer, "Trace");
  writer.StartArray();
  for (const TracedStep& step : sink.steps()) WriteStep(writer, step);
  writer.EndArray();
}

}  // namespace grouper
