// Reading the plug-in's answers: the parts of a response document that the output
// formats and the run summary show, and the error entries in readable form.
#ifndef GROUPER_HOST_ANSWER_H_
#define GROUPER_HOST_ANSWER_H_

#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

namespace grouper::host {

// One part of a response: the spell (the root object) or one episode object.
class AnswerPart {
 public:
  explicit AnswerPart(const rapidjson::Value* object) : object_(object) {}

  // "Success"; false when absent.
  bool success() const;
  // True when the part lists at least one error.
  bool hasErrors() const;
  // An item as text: a string as it stands, a list joined with ";"; "" when absent.
  std::string Item(std::string_view name) const;
  // Every error in readable form, for instance `ADMIMETH is invalid (value "99")`.
  std::vector<std::string> ReadableErrors() const;
  // Every error as field and message only, for counting: `ADMIMETH is invalid`.
  std::vector<std::string> ErrorKinds() const;

 private:
  const rapidjson::Value* Member(std::string_view name) const;
  const rapidjson::Value* object_;  // not owned; null for a part the answer lacks
};

// A whole response document, parsed.
class Answer {
 public:
  explicit Answer(std::string_view text);
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  // False when the text is not a JSON object.
  bool valid() const { return valid_; }
  AnswerPart spell() const { return AnswerPart(valid_ ? &document_ : nullptr); }
  std::size_t episodeCount() const;
  // The episode object at `index`; a part without members beyond the answer's episodes.
  AnswerPart episode(std::size_t index) const;

 private:
  const rapidjson::Value* Episodes() const;

  rapidjson::Document document_;
  bool valid_ = false;
};

// Joins texts with `separator`.
std::string Joined(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_H_
