// Reading the plug-in's answers: one pass over a response document that keeps what the
// output formats and the run summary show, with the error entries in readable form.
#ifndef GROUPER_HOST_ANSWER_ANSWER_H_
#define GROUPER_HOST_ANSWER_ANSWER_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grouper::host {

// One error entry of a response. The texts point into the Answer that holds the entry.
struct AnswerError {
  std::string_view field;
  std::string_view message;
  std::string_view value;
  std::string_view index;
};

// One part of a response: the spell (the root object) or one episode object.
struct AnswerPart {
  bool success = false;                                    // "Success"; false when absent
  std::vector<AnswerError> errors;                         // "Errors", in order
  std::vector<std::pair<std::string, std::string>> items;  // name -> text, in order

  bool hasErrors() const { return !errors.empty(); }
  // An item as text: a string as it stands, a list joined with ";"; "" when absent.
  std::string Item(std::string_view name) const;
  // Every error in readable form, for instance `ADMIMETH is invalid (value "99")`.
  std::vector<std::string> ReadableErrors() const;
  // Every error as field and message only, for counting: `ADMIMETH is invalid`.
  std::vector<std::string> ErrorKinds() const;
};

// A whole response document, read in one pass over its own copy of the text.
class Answer {
 public:
  // Reads `text`, keeping only the items named in `wanted` (the errors and "Success"
  // are always kept). REQUIRES: `wanted` outlives the reading.
  Answer(std::string_view text, const std::vector<std::string>& wanted);
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  // False when the text is not a JSON object.
  bool valid() const { return valid_; }
  const AnswerPart& spell() const { return spell_; }
  std::size_t episodeCount() const { return episodes_.size(); }
  // The episode at `index`; an empty part beyond the answer's episodes.
  const AnswerPart& episode(std::size_t index) const;

 private:
  class Reader;

  std::string text_;  // the document, decoded in place by the reading; the errors point here
  AnswerPart spell_;
  std::vector<AnswerPart> episodes_;
  AnswerPart none_;  // the part of an episode the answer lacks
  bool valid_ = false;
};

// Joins texts with `separator`.
std::string Joined(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_ANSWER_H_
