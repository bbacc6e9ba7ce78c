// A part's grouping trace kept in a small structured form while the answer is read: its
// steps with their look-ups, rules, conditions, decisions, writes and errors, each member
// as the answer first gave it, for the readable trace text.
#ifndef GROUPER_HOST_ANSWER_TRACESTEPS_H_
#define GROUPER_HOST_ANSWER_TRACESTEPS_H_

#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

// One member's value: a text as it stands, an integer in decimal, a flag as "true" or
// "false"; "" for anything else. `present` once the member was met, whatever its value.
struct TraceValue {
  bool present = false;
  bool isString = false;
  bool truth = false;  // the value was true
  std::string text;
};

// A list member: `present` once it was met; its entries when it was a list.
template <typename Entry>
struct TraceList {
  bool present = false;
  std::vector<Entry> entries;
};

struct TraceCondition {
  TraceValue type, item, from, to, list, threshold, held;
};

struct TraceRule {
  TraceValue group, candidate, hrg, rule, held;
  TraceList<TraceCondition> conditions;
};

struct TraceChoice {
  bool present = false;   // "Chosen" was met
  bool isObject = false;  // and was an object
  TraceValue group, candidate, hrg, error;
};

struct TraceLookup {
  TraceValue key, grouping, field, gateField, gatePos, entry;
  TraceList<TraceRule> rules;
  TraceChoice chosen;
};

struct TraceWrite {
  TraceValue item, value;
  TraceList<TraceValue> values;
};

struct TraceError {
  TraceValue field, message, value, index;
};

struct TraceStep {
  TraceValue name;
  TraceList<TraceLookup> lookups;
  TraceList<TraceRule> rules;
  TraceList<TraceValue> decisions;
  TraceList<TraceWrite> wrote;
  TraceList<TraceError> added, removed;
};

// Fills the steps of one "Trace" array from the answer reader's events inside it: Begin
// when the array opens, then every event up to and including the array's EndArray.
class TraceStepsReader {
 public:
  void Begin(std::vector<TraceStep>& steps);
  void StartObject() { Open(true); }
  void StartArray() { Open(false); }
  void EndObject() { Close(); }
  void EndArray() { Close(); }
  void Key(std::string_view key);
  void String(std::string_view value);
  void Bool(bool value);
  void Number(std::string_view value);
  void Null() { Scalar(TraceValue{}); }

 private:
  enum class Kind {
    kSkip,
    kSteps,
    kStep,
    kLookups,
    kLookup,
    kRules,
    kRule,
    kConditions,
    kCondition,
    kChosen,
    kTexts,
    kWrote,
    kWrite,
    kErrors,
    kError,
  };
  struct Frame {
    Kind kind;
    void* at;              // what the frame fills
    std::string_view key;  // objects: the member being read
  };
  // Where the value that comes next goes: a value, or a container of `kind` at `at`.
  struct Slot {
    TraceValue* value = nullptr;
    Kind kind = Kind::kSkip;
    void* at = nullptr;
    bool object = false;  // `kind` is filled from an object, else from a list
  };

  Slot Next();
  Slot Member(const Frame& frame);
  void Open(bool object);
  void Close() { frames_.pop_back(); }
  void Scalar(TraceValue value);

  std::vector<Frame> frames_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_TRACESTEPS_H_
