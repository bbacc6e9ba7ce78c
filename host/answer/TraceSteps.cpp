/*
 * Turns a stream of JSON events into TraceStep records without building a document. A stack of
 * frames mirrors the open containers, and each frame holds the kind of record or list it fills and
 * where that is. Each value or opening container asks Next for a slot: list frames append an
 * entry, object frames look up the current key through Member, and skip frames give nothing.
 * Scalars are stored through the slot, containers push a frame and Close pops it, so events must
 * arrive balanced and after Begin.
 */
#include "answer/TraceSteps.h"

#include <charconv>
#include <cstdint>

#include "answer/AnswerNames.h"

namespace grouper::host {
namespace {

// Where a value member goes: nowhere once the member was met.
template <typename Slot>
Slot ValueSlot(TraceValue& value) {
  // A default slot has no value and the kind kSkip, so a repeated member is dropped if it is a
  // scalar and skipped whole if it is a container.
  Slot slot;
  if (!value.present) slot.value = &value;
  return slot;
}

}  // namespace

void TraceStepsReader::Begin(std::vector<TraceStep>& steps) {
  steps.clear();
  frames_.clear();
  // This frame stands for the "Trace" array itself, and its EndArray leaves the stack empty: no
  // event may follow until the next Begin. It points at the caller's vector, which must stay in
  // place while the array is read.
  frames_.push_back({Kind::kSteps, &steps, {}});
}

// Only a view is kept, so the key's bytes must stay valid until the event of its value has looked
// it up.
void TraceStepsReader::Key(std::string_view key) { frames_.back().key = key; }

void TraceStepsReader::String(std::string_view value) {
  Scalar(TraceValue{true, true, false, std::string(value)});
}

void TraceStepsReader::Bool(bool value) {
  Scalar(TraceValue{true, false, value, value ? "true" : "false"});
}

// An integer as the answer's readers show it, in plain decimal; any other number as "".
void TraceStepsReader::Number(std::string_view value) {
  int64_t number = 0;
  // The whole text must be used up: "42" is kept as "42", while "1.5" stops at the point and
  // becomes "", as does an integer beyond the range of int64_t.
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), number);
  const bool integer = fault == std::errc() && end == value.data() + value.size();
  Scalar(TraceValue{true, false, false, integer ? std::to_string(number) : std::string()});
}

void TraceStepsReader::Scalar(TraceValue value) {
  const Slot slot = Next();
  if (slot.value == nullptr) return;
  *slot.value = std::move(value);
  // Null passes a value whose present is false, so the flag is set here for the member to count as
  // met.
  slot.value->present = true;
}

void TraceStepsReader::Open(bool object) {
  const Slot slot = Next();
  // A container where a single value belongs still marks the member as met, with its text left "".
  if (slot.value != nullptr) slot.value->present = true;
  // A container of the wrong shape is skipped, such as an object under "Rules". When the parent is
  // a list, Next has already appended the entry, which then stays empty.
  if (slot.kind == Kind::kSkip || slot.object != object) {
    // The skip frame is pushed so that the matching Close has something to pop; everything nested
    // inside it is skipped in turn.
    frames_.push_back({Kind::kSkip, nullptr, {}});
    return;
  }
  if (slot.kind == Kind::kChosen) static_cast<TraceChoice*>(slot.at)->isObject = true;
  frames_.push_back({slot.kind, slot.at, {}});
}

TraceStepsReader::Slot TraceStepsReader::Next() {
  const Frame& frame = frames_.back();
  // A list's next entry, made whatever its value is.
  const auto entry = [&frame]<typename Entry>(Kind kind, Entry*) {
    // Appending may move the list's earlier entries, but their frames were popped when they
    // closed, so no frame on the stack is left pointing at a moved entry.
    auto& entries = *static_cast<std::vector<Entry>*>(frame.at);
    return Slot{nullptr, kind, &entries.emplace_back(), true};
  };
  switch (frame.kind) {
    case Kind::kSteps:
      return entry(Kind::kStep, static_cast<TraceStep*>(nullptr));
    case Kind::kLookups:
      return entry(Kind::kLookup, static_cast<TraceLookup*>(nullptr));
    case Kind::kRules:
      return entry(Kind::kRule, static_cast<TraceRule*>(nullptr));
    case Kind::kConditions:
      return entry(Kind::kCondition, static_cast<TraceCondition*>(nullptr));
    case Kind::kWrote:
      return entry(Kind::kWrite, static_cast<TraceWrite*>(nullptr));
    case Kind::kErrors:
      return entry(Kind::kError, static_cast<TraceError*>(nullptr));
    case Kind::kTexts: {
      auto& texts = *static_cast<std::vector<TraceValue>*>(frame.at);
      return Slot{&texts.emplace_back()};
    }
    case Kind::kSkip:
      return {};
    default:
      return Member(frame);
  }
}

TraceStepsReader::Slot TraceStepsReader::Member(const Frame& frame) {
  const std::string_view key = frame.key;
  const auto value = [](TraceValue& member) { return ValueSlot<Slot>(member); };
  // A list member: filled from its first appearance alone.
  const auto list = []<typename Entry>(TraceList<Entry>& member, Kind kind) {
    if (member.present) return Slot{};
    member.present = true;
    return Slot{nullptr, kind, &member.entries, false};
  };
  switch (frame.kind) {
    case Kind::kStep: {
      TraceStep& step = *static_cast<TraceStep*>(frame.at);
      if (key == names::kStep) return value(step.name);
      if (key == names::kLookups) return list(step.lookups, Kind::kLookups);
      if (key == names::kRules) return list(step.rules, Kind::kRules);
      if (key == names::kDecisions) return list(step.decisions, Kind::kTexts);
      if (key == names::kWrote) return list(step.wrote, Kind::kWrote);
      if (key == names::kErrorsAdded) return list(step.added, Kind::kErrors);
      if (key == names::kErrorsRemoved) return list(step.removed, Kind::kErrors);
      return {};
    }
    case Kind::kLookup: {
      TraceLookup& lookup = *static_cast<TraceLookup*>(frame.at);
      if (key == names::kKey) return value(lookup.key);
      if (key == names::kGrouping) return value(lookup.grouping);
      if (key == names::kField) return value(lookup.field);
      if (key == names::kGateTriggerField) return value(lookup.gateField);
      if (key == names::kGateTriggerPos) return value(lookup.gatePos);
      if (key == names::kEntry) return value(lookup.entry);
      if (key == names::kRules) return list(lookup.rules, Kind::kRules);
      if (key == names::kChosen && !lookup.chosen.present) {
        // Set before the value is seen, so "Chosen": null ends with present true and isObject
        // false; Open sets isObject once an object really begins.
        lookup.chosen.present = true;
        return Slot{nullptr, Kind::kChosen, &lookup.chosen, true};
      }
      return {};
    }
    case Kind::kRule: {
      TraceRule& rule = *static_cast<TraceRule*>(frame.at);
      if (key == names::kGroup) return value(rule.group);
      if (key == names::kCandidate) return value(rule.candidate);
      if (key == names::kHrg) return value(rule.hrg);
      if (key == names::kRule) return value(rule.rule);
      if (key == names::kHeld) return value(rule.held);
      if (key == names::kConditions) return list(rule.conditions, Kind::kConditions);
      return {};
    }
    case Kind::kCondition: {
      TraceCondition& condition = *static_cast<TraceCondition*>(frame.at);
      if (key == names::kType) return value(condition.type);
      if (key == names::kItem) return value(condition.item);
      if (key == names::kFrom) return value(condition.from);
      if (key == names::kTo) return value(condition.to);
      if (key == names::kList) return value(condition.list);
      if (key == names::kThreshold) return value(condition.threshold);
      if (key == names::kHeld) return value(condition.held);
      return {};
    }
    case Kind::kChosen: {
      TraceChoice& chosen = *static_cast<TraceChoice*>(frame.at);
      if (key == names::kGroup) return value(chosen.group);
      if (key == names::kCandidate) return value(chosen.candidate);
      if (key == names::kHrg) return value(chosen.hrg);
      if (key == names::kError) return value(chosen.error);
      return {};
    }
    case Kind::kWrite: {
      TraceWrite& write = *static_cast<TraceWrite*>(frame.at);
      if (key == names::kItem) return value(write.item);
      if (key == names::kValue) return value(write.value);
      if (key == names::kValues) return list(write.values, Kind::kTexts);
      return {};
    }
    case Kind::kError: {
      TraceError& error = *static_cast<TraceError*>(frame.at);
      if (key == names::kField) return value(error.field);
      if (key == names::kMessage) return value(error.message);
      if (key == names::kValue) return value(error.value);
      if (key == names::kIndex) return value(error.index);
      return {};
    }
    default:
      return {};
  }
}

}  // namespace grouper::host
