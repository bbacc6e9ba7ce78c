/*
 * Reads a response in one pass of RapidJSON's event reader, without building a document tree. The
 * nested handler keeps a stack with one frame per open object or array, and the top frame decides
 * whether a string becomes an item, a list entry or an error's detail. What it files lands in the
 * spell or in an episode, each holding its items, errors and success flag. A handler method that
 * returns false stops the parse, which leaves the answer marked as not valid. The remaining
 * functions look up the filed parts and turn errors into text for people.
 */
#include "Answer.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace grouper::host {
namespace {

// "Age is blank" for the messages that continue the field name, "RenalMod: UZ14 - Renal
// (NRD) Error" for those that stand alone.
std::string FieldAndMessage(const AnswerError& error) {
  std::string text = error.field;
  if (!error.field.empty() && !error.message.empty()) {
    // Only a plain lower-case letter continues the field name; a message that starts with a digit
    // or capital gets the colon. With the field or the message empty, no separator is added.
    text += error.message.front() >= 'a' && error.message.front() <= 'z' ? " " : ": ";
  }
  text += error.message;
  return text;
}

std::string Readable(const AnswerError& error) {
  std::string text = FieldAndMessage(error);
  if (!error.value.empty() && !error.index.empty()) {
    text += " (value \"" + error.value + "\", index " + error.index + ")";
  } else if (!error.value.empty()) {
    text += " (value \"" + error.value + "\")";
  } else if (!error.index.empty()) {
    text += " (index " + error.index + ")";
  }
  return text;
}

}  // namespace

// Follows the events of the JSON reader with a stack of what each open object or array
// is, and files strings and booleans into the part they belong to.
class Answer::Reader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Answer::Reader> {
 public:
  Reader(Answer& answer, const std::vector<std::string>& wanted)
      : answer_(answer), wanted_(wanted) {}

  bool StartObject() {
    if (frames_.empty()) return Push(kPart, &answer_.spell_);
    // The reference does not survive Push, which may move the frames; what is needed from the
    // parent is therefore passed by value.
    const Frame& parent = frames_.back();
    if (parent.role == kEpisodes) {
      answer_.episodes_.emplace_back();
      // The address is taken after the append and used only until this object closes. The next
      // episode is appended later, so growth of the container cannot leave an open frame pointing
      // at an old place.
      return Push(kPart, &answer_.episodes_.back());
    }
    if (parent.role == kErrors) {
      parent.part->errors.emplace_back();
      return Push(kError, parent.part);
    }
    // Objects of no interest still get a frame, so that each end event pops its own start and
    // strings inside them are dropped.
    return Push(kOther, nullptr);
  }
  bool StartArray() {
    if (frames_.empty()) return false;  // the root must be an object
    Frame& parent = frames_.back();
    if (parent.role != kPart) return Push(kOther, nullptr);
    if (parent.key == "Errors") return Push(kErrors, parent.part);
    // Episodes are taken from the root only; the same name inside an episode is treated like an
    // ordinary member.
    if (parent.key == "Episodes" && parent.part == &answer_.spell_) return Push(kEpisodes, nullptr);
    if (!Wanted(parent.key)) return Push(kOther, nullptr);
    // The item exists before its first string, so an empty list is kept as an item with empty
    // text. It stays the last item until the array closes, because anything nested in the list
    // goes to an ignored frame.
    parent.part->items.emplace_back(parent.key, std::string());
    return Push(kList, parent.part);
  }
  bool EndObject(rapidjson::SizeType) { return Pop(); }
  bool EndArray(rapidjson::SizeType) { return Pop(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    // The reader reports names only inside an open object, so there is a frame to write to.
    frames_.back().key.assign(text, length);
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (frames_.empty()) return false;
    Frame& frame = frames_.back();
    const std::string_view value(text, length);
    switch (frame.role) {
      case kPart:
        if (Wanted(frame.key)) frame.part->items.emplace_back(frame.key, value);
        break;
      case kList: {
        std::string& list = frame.part->items.back().second;
        // Counting entries instead of testing for empty text keeps blank entries in place: ""
        // followed by "A" gives ";A".
        if (frame.entries++ > 0) list += ';';
        list += value;
        break;
      }
      case kError: {
        AnswerError& error = frame.part->errors.back();
        if (frame.key == "Field") error.field = value;
        else if (frame.key == "Message") error.message = value;
        else if (frame.key == "Value") error.value = value;
        else if (frame.key == "Index") error.index = value;
        break;
      }
      default:
        break;
    }
    return true;
  }
  bool Bool(bool value) {
    if (frames_.empty()) return false;
    Frame& frame = frames_.back();
    if (frame.role == kPart && frame.key == "Success") frame.part->success = value;
    return true;
  }
  // Numbers and nulls carry nothing the host shows.
  bool Default() { return !frames_.empty(); }

 private:
  enum Role { kPart, kErrors, kError, kEpisodes, kList, kOther };
  struct Frame {
    Role role;
    AnswerPart* part;  // the part the frame's strings belong to; not owned
    std::string key;   // the last member name read in an object
    int entries = 0;   // strings read so far in a list
  };

  bool Wanted(const std::string& name) const {
    for (const std::string& wanted : wanted_) {
      if (wanted == name) return true;
    }
    return false;
  }
  bool Push(Role role, AnswerPart* part) {
    frames_.push_back(Frame{role, part, {}, 0});
    return true;
  }
  bool Pop() {
    // The reader pairs each end with a start, so the stack is not empty here.
    frames_.pop_back();
    return true;
  }

  Answer& answer_;
  const std::vector<std::string>& wanted_;  // the item names to keep
  std::vector<Frame> frames_;
};

Answer::Answer(std::string_view text, const std::vector<std::string>& wanted) {
  Reader handler(*this, wanted);
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  // A handler that returned false shows up as a parse error too, so one test covers broken JSON,
  // an empty text and a root that is not an object.
  valid_ = !reader.Parse(stream, handler).IsError();
}

const AnswerPart& Answer::episode(std::size_t index) const {
  // An index past the end yields the shared empty part, so callers need no range check.
  return index < episodes_.size() ? episodes_[index] : none_;
}

// The first item of that name wins if the answer repeats it; an absent item and an empty one look
// the same to the caller.
std::string AnswerPart::Item(std::string_view name) const {
  for (const auto& [itemName, text] : items) {
    if (itemName == name) return text;
  }
  return {};
}

std::vector<std::string> AnswerPart::ReadableErrors() const {
  std::vector<std::string> texts;
  for (const AnswerError& error : errors) texts.push_back(Readable(error));
  return texts;
}

// Leaves out value and index, so that the same error on different values gives equal texts.
std::vector<std::string> AnswerPart::ErrorKinds() const {
  std::vector<std::string> texts;
  for (const AnswerError& error : errors) texts.push_back(FieldAndMessage(error));
  return texts;
}

std::string Joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) text += separator;
    text += texts[i];
  }
  return text;
}

}  // namespace grouper::host
