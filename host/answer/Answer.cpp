#include "answer/Answer.h"

#include <rapidjson/reader.h>

#include "run/RunSummary.h"

namespace grouper::host {
namespace {

std::string FieldAndMessage(const AnswerError& error) {
  std::string text;
  AppendErrorKind(text, error.field, error.message);
  return text;
}

std::string Readable(const AnswerError& error) {
  std::string text = FieldAndMessage(error);
  if (!error.value.empty()) {
    text += " (value \"";
    text += error.value;
    text += '"';
    if (!error.index.empty()) {
      text += ", index ";
      text += error.index;
    }
    text += ')';
  } else if (!error.index.empty()) {
    text += " (index ";
    text += error.index;
    text += ')';
  }
  return text;
}

}  // namespace

// Follows the events of the JSON reader with a stack of what each open object or array
// is, and files strings and booleans into the part they belong to. The document is read
// in place, so the texts it hands over stay valid as long as the answer's copy.
class Answer::Reader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Answer::Reader> {
 public:
  Reader(Answer& answer, const std::vector<std::string>& wanted)
      : answer_(answer), wanted_(wanted) {}

  bool StartObject() {
    if (frames_.empty()) return Push(kPart, kSpell);
    const Frame& parent = frames_.back();
    if (parent.role == kEpisodes) {
      answer_.episodes_.emplace_back();
      return Push(kPart, static_cast<int>(answer_.episodes_.size()) - 1);
    }
    if (parent.role == kErrors) {
      Part(parent.part).errors.emplace_back();
      return Push(kError, parent.part);
    }
    return Push(kOther, kSpell);
  }
  bool StartArray() {
    if (frames_.empty()) return false;  // the root must be an object
    const Frame& parent = frames_.back();
    if (parent.role != kPart) return Push(kOther, kSpell);
    if (parent.key == "Errors") return Push(kErrors, parent.part);
    if (parent.key == "Episodes" && parent.part == kSpell) return Push(kEpisodes, kSpell);
    if (!Wanted(parent.key)) return Push(kOther, kSpell);
    Part(parent.part).items.emplace_back(parent.key, std::string());
    return Push(kList, parent.part);
  }
  bool EndObject(rapidjson::SizeType) { return Pop(); }
  bool EndArray(rapidjson::SizeType) { return Pop(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    frames_.back().key = std::string_view(text, length);
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (frames_.empty()) return false;
    Frame& frame = frames_.back();
    const std::string_view value(text, length);
    switch (frame.role) {
      case kPart:
        if (Wanted(frame.key)) Part(frame.part).items.emplace_back(frame.key, value);
        break;
      case kList: {
        std::string& list = Part(frame.part).items.back().second;
        if (frame.entries++ > 0) list += ';';
        list += value;
        break;
      }
      case kError: {
        AnswerError& error = Part(frame.part).errors.back();
        if (frame.key == "Field")
          error.field = value;
        else if (frame.key == "Message")
          error.message = value;
        else if (frame.key == "Value")
          error.value = value;
        else if (frame.key == "Index")
          error.index = value;
        break;
      }
      default:
        break;
    }
    return true;
  }
  bool Bool(bool value) {
    if (frames_.empty()) return false;
    const Frame& frame = frames_.back();
    if (frame.role == kPart && frame.key == "Success") Part(frame.part).success = value;
    return true;
  }
  // Numbers and nulls carry nothing the host shows.
  bool Default() { return !frames_.empty(); }

 private:
  enum Role { kPart, kErrors, kError, kEpisodes, kList, kOther };
  static constexpr int kSpell = -1;  // the part number of the spell; episodes count from 0
  struct Frame {
    Role role;
    int part;              // the part the frame's strings belong to
    std::string_view key;  // the last member name read in an object
    int entries;           // strings read so far in a list
  };

  AnswerPart& Part(int part) { return part == kSpell ? answer_.spell_ : answer_.episodes_[part]; }
  bool Wanted(std::string_view name) const {
    for (const std::string& wanted : wanted_) {
      if (wanted == name) return true;
    }
    return false;
  }
  bool Push(Role role, int part) {
    frames_.push_back(Frame{role, part, {}, 0});
    return true;
  }
  bool Pop() {
    frames_.pop_back();
    return true;
  }

  Answer& answer_;
  const std::vector<std::string>& wanted_;  // the item names to keep
  std::vector<Frame> frames_;
};

Answer::Answer(std::string_view text, const std::vector<std::string>& wanted) : text_(text) {
  Reader handler(*this, wanted);
  rapidjson::InsituStringStream stream(text_.data());
  rapidjson::Reader reader;
  // The iterative reader keeps an odd, deeply nested answer from exhausting the stack.
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag;
  valid_ = !reader.Parse<kFlags>(stream, handler).IsError();
}

const AnswerPart& Answer::episode(std::size_t index) const {
  return index < episodes_.size() ? episodes_[index] : none_;
}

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
