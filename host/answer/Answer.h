// The host's one reading of a plug-in answer: a single pass over the response text that
// keeps what the output formats, the trace columns and the run summary use: each part's
// outcome, errors, HRG, grouping method flag, unbundled HRGs, trace and the items asked
// for. An Answer is read again and again on one thread, reusing its buffers.
#ifndef GROUPER_HOST_ANSWER_ANSWER_H_
#define GROUPER_HOST_ANSWER_ANSWER_H_

#include <string>
#include <string_view>
#include <vector>

#include "answer/TraceSteps.h"
#include "run/InputFormat.h"

namespace grouper::host {

// One error entry of a response. The texts point into the answer's text or the Answer.
struct AnswerError {
  std::string_view field;
  std::string_view message;
  std::string_view value;
  std::string_view index;
};

// One part of a response: the spell (the root object) or one episode object.
struct AnswerPart {
  struct Kept {
    std::size_t name;  // into the wanted names
    std::string text;  // a string as it stands, a list joined with ";"
    std::size_t entries = 0;
  };

  bool success = false;                     // the last "Success"; false when absent
  std::vector<AnswerError> errors;          // "Errors", in order
  std::string_view hrg;                     // the first "HRG", a list joined with ";"
  std::string_view groupingMethodFlag;      // the first "GroupingMethodFlag"
  std::vector<std::string_view> unbundled;  // the entries of the first "UnbundledHRG"
  std::string hrgList;                      // the first "HRG" when it is a list, joined
  bool hrgIsList = false;
  std::string_view trace;  // the first "Trace" as it stands; "" when none
  // Kept only by a reading that keeps traces:
  std::string_view id;           // the first "Id"
  bool traced = false;           // a "Trace" member was met, whatever its value
  std::vector<TraceStep> steps;  // the first "Trace", structured
  std::vector<Kept> items;       // the wanted items, in answer order
  std::size_t itemCount = 0;     // of `items`, those read in this answer
  const std::vector<std::string>* wanted = nullptr;

  bool hasErrors() const { return !errors.empty(); }
  // An item as text; "" when absent.
  std::string Item(std::string_view name) const;
  // Every error in readable form, for instance `ADMIMETH is invalid (value "99")`.
  std::vector<std::string> ReadableErrors() const;
  // Empties the part, keeping its buffers.
  void Reset(const std::vector<std::string>* wantedNames);
};

class Answer {
 public:
  Answer() = default;
  // Reads its own copy of `text`, keeping the items named in `wanted`: for a reading that
  // is not repeated.
  Answer(std::string_view text, std::vector<std::string> wanted, bool keepTraces = false)
      : ownText_(text), ownWanted_(std::move(wanted)) {
    Read(ownText_, ownWanted_, keepTraces);
  }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  // Reads `text`, keeping of the other items only those named in `wanted`, and with
  // `keepTraces` each part's Id and structured trace. What was read before a fault in the
  // text is kept. REQUIRES: `text` and `wanted` stay as they are while the reading is used.
  void Read(std::string_view text, const std::vector<std::string>& wanted, bool keepTraces = false);

  // False when the text is not a whole JSON object.
  bool valid() const { return valid_; }
  const AnswerPart& spell() const { return spell_; }
  std::size_t episodeCount() const { return episodeCount_; }
  // The episode at `index`; an empty part beyond the answer's episodes.
  const AnswerPart& episode(std::size_t index) const;

 private:
  class Reader;

  // The next episode part of this answer, emptied.
  AnswerPart& NextEpisode(const std::vector<std::string>& wanted);

  AnswerPart spell_;
  std::vector<AnswerPart> episodes_;  // the first episodeCount_ are this answer's
  std::size_t episodeCount_ = 0;
  AnswerPart none_;      // the part of an episode the answer lacks
  std::string decoded_;  // texts that held escapes, decoded
  bool valid_ = false;
  std::string ownText_;  // what the copying constructor reads
  std::vector<std::string> ownWanted_;
};

// A worker thread's reading of the answers it formats.
struct AnswerScratch : FormatScratch {
  Answer answer;
};

// An error in readable form: `ADMIMETH is invalid (value "99")`, with its index when it has
// one; or, given the `column` that holds the value, `Diagnosis_3 is invalid (value "X")`.
std::string ReadableError(const AnswerError& error, std::string_view column = {});

// Joins texts with `separator`.
std::string Joined(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_ANSWER_H_
