#include "answer/Answer.h"

#include <array>

#include "answer/AnswerNames.h"
#include "answer/JsonEventReader.h"
#include "protocol/ReadableError.h"

namespace grouper::host {

// Follows the reader's events with a stack of what each open object or array is, in the
// shape the plug-in answers: the spell object, its "Episodes", each episode object, their
// "Errors" and each error object, their lists and their "Trace". Anything deeper, or of
// no interest, is passed over by counting, so that any nesting costs constant stack.
class Answer::Reader {
 public:
  Reader(Answer& answer, const std::vector<std::string>& wanted, bool keepTraces)
      : answer_(answer), wanted_(wanted), keepTraces_(keepTraces) {}

  void At(const char* at) { at_ = at; }
  bool StartObject() {
    if (inTrace_) trace_.StartObject();
    if (depth_ == 0) return Push(Role::kPart, &answer_.spell_);
    if (skipped_ > 0 || depth_ == kDeepest) return Skip();
    Frame& parent = Top();
    switch (parent.role) {
      case Role::kEpisodes:
        return Push(Role::kPart, &answer_.NextEpisode(wanted_));
      case Role::kErrors:
        parent.part->errors.emplace_back();
        return Push(Role::kError, parent.part);
      default:
        return Skip();
    }
  }
  bool StartArray() {
    if (depth_ == 0) return false;  // the root must be an object
    if (inTrace_) trace_.StartArray();
    if (skipped_ > 0 || depth_ == kDeepest || Top().role != Role::kPart) return Skip();
    Frame& part = Top();
    AnswerPart* const into = part.part;
    const std::string_view key = part.key;
    if (key == names::kErrors) return Push(Role::kErrors, into);
    if (key == names::kEpisodes && into == &answer_.spell_) return Push(Role::kEpisodes, into);
    if (key == names::kTrace && into->trace.empty()) {
      traceStart_ = at_;
      if (keepTraces_) {
        inTrace_ = true;
        trace_.Begin(into->steps);
      }
      return Push(Role::kTrace, into);
    }
    const bool hrg = key == names::kHrg && !part.hrgRead;
    const bool unbundled = key == names::kUnbundledHrg && !part.unbundledRead;
    AnswerPart::Kept* item = Want(*into, key);
    if (!hrg && !unbundled && item == nullptr) return Skip();
    if (hrg) {
      part.hrgRead = true;
      into->hrgIsList = true;
    }
    if (unbundled) part.unbundledRead = true;
    Push(Role::kList, into);
    Frame& list = Top();
    list.hrg = hrg;
    list.unbundled = unbundled;
    list.item = item;
    return true;
  }
  bool EndObject() {
    if (inTrace_) trace_.EndObject();
    return Pop();
  }
  bool EndArray() {
    if (inTrace_) trace_.EndArray();
    return Pop();
  }
  bool Key(std::string_view key) {
    if (inTrace_) trace_.Key(key);
    if (skipped_ > 0) return true;
    Top().key = key;
    if (keepTraces_ && Top().role == Role::kPart && key == names::kTrace) Top().part->traced = true;
    return true;
  }
  bool String(std::string_view value) {
    if (depth_ == 0) return false;
    if (inTrace_) trace_.String(value);
    if (skipped_ > 0) return true;
    Frame& frame = Top();
    AnswerPart& part = *frame.part;
    switch (frame.role) {
      case Role::kPart:
        if (keepTraces_ && frame.key == names::kId && !frame.idRead) {
          frame.idRead = true;
          part.id = value;
        }
        if (frame.key == names::kHrg && !frame.hrgRead) {
          frame.hrgRead = true;
          part.hrg = value;
        } else if (frame.key == names::kGroupingMethodFlag && !frame.flagRead) {
          frame.flagRead = true;
          part.groupingMethodFlag = value;
        }
        if (AnswerPart::Kept* item = Want(part, frame.key)) item->text = value;
        break;
      case Role::kList:
        if (frame.hrg) {
          if (frame.entries > 0) part.hrgList += ';';
          part.hrgList += value;
        }
        if (frame.unbundled) {
          part.unbundled.push_back(value);
        }
        if (frame.item != nullptr) {
          if (frame.entries > 0) frame.item->text += ';';
          frame.item->text += value;
        }
        ++frame.entries;
        break;
      case Role::kError: {
        AnswerError& error = part.errors.back();
        if (frame.key == names::kField) {
          error.field = value;
        } else if (frame.key == names::kMessage) {
          error.message = value;
        } else if (frame.key == names::kValue) {
          error.value = value;
        } else if (frame.key == names::kIndex) {
          error.index = value;
        }
        break;
      }
      default:
        break;
    }
    return true;
  }
  bool Bool(bool value) {
    if (depth_ == 0) return false;
    if (inTrace_) trace_.Bool(value);
    if (skipped_ == 0 && Top().role == Role::kPart && Top().key == names::kSuccess) {
      Top().part->success = value;
    }
    return true;
  }
  // Numbers and nulls carry nothing the host shows but in a trace.
  bool Number(std::string_view value) {
    if (inTrace_) trace_.Number(value);
    return depth_ > 0;
  }
  bool Other() {
    if (inTrace_) trace_.Null();
    return depth_ > 0;
  }

 private:
  enum class Role { kPart, kEpisodes, kErrors, kError, kList, kTrace };
  struct Frame {
    Role role;
    AnswerPart* part;      // the part the frame's texts belong to
    std::string_view key;  // the last member name read in an object
    bool hrgRead = false;  // kPart: its first "HRG" was read
    bool flagRead = false;
    bool idRead = false;
    bool unbundledRead = false;
    bool hrg = false;  // kList: the part's HRG, its unbundled HRGs, or a wanted item
    bool unbundled = false;
    AnswerPart::Kept* item = nullptr;
    std::size_t entries = 0;  // kList: strings read so far
  };
  // The spell, its episodes, an episode, its errors and an error are the deepest nesting
  // that counts; anything deeper is passed over by depth alone.
  static constexpr std::size_t kDeepest = 5;

  Frame& Top() { return frames_[depth_ - 1]; }
  // A new item of `part` for `name` when the name is wanted, else null.
  AnswerPart::Kept* Want(AnswerPart& part, std::string_view name) {
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
      if (wanted_[i] != name) continue;
      if (part.itemCount == part.items.size()) part.items.emplace_back();
      AnswerPart::Kept& item = part.items[part.itemCount++];
      item.name = i;
      item.text.clear();
      return &item;
    }
    return nullptr;
  }
  bool Push(Role role, AnswerPart* part) {
    frames_[depth_++] = Frame{role, part, {}};
    return true;
  }
  bool Skip() {
    ++skipped_;
    return true;
  }
  bool Pop() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    const Frame& frame = Top();
    if (frame.role == Role::kTrace) {
      frame.part->trace =
          std::string_view(traceStart_, static_cast<std::size_t>(at_ - traceStart_));
      inTrace_ = false;
    }
    --depth_;
    return true;
  }

  Answer& answer_;
  const std::vector<std::string>& wanted_;
  const bool keepTraces_;
  bool inTrace_ = false;                // the events are inside the "Trace" being kept
  TraceStepsReader trace_;              // keeps it
  std::array<Frame, kDeepest> frames_;  // the followed containers, outermost first
  std::size_t depth_ = 0;               // of them, those open
  std::size_t skipped_ = 0;             // containers open inside one passed over
  const char* at_ = nullptr;            // where the last container started or ended
  const char* traceStart_ = nullptr;    // where the open "Trace" started
};

void AnswerPart::Reset(const std::vector<std::string>* wantedNames) {
  success = false;
  errors.clear();
  hrg = {};
  hrgList.clear();
  hrgIsList = false;
  groupingMethodFlag = {};
  unbundled.clear();  // views: the vector keeps its room
  trace = {};
  id = {};
  traced = false;
  steps.clear();
  itemCount = 0;
  wanted = wantedNames;
}

std::string AnswerPart::Item(std::string_view name) const {
  for (std::size_t i = 0; i < itemCount; ++i) {
    if ((*wanted)[items[i].name] == name) return items[i].text;
  }
  return {};
}

std::vector<std::string> AnswerPart::ReadableErrors() const {
  std::vector<std::string> texts;
  for (const AnswerError& error : errors) texts.push_back(ReadableError(error));
  return texts;
}

AnswerPart& Answer::NextEpisode(const std::vector<std::string>& wanted) {
  if (episodeCount_ == episodes_.size()) episodes_.emplace_back();
  AnswerPart& part = episodes_[episodeCount_++];
  part.Reset(&wanted);
  return part;
}

void Answer::Read(std::string_view text, const std::vector<std::string>& wanted, bool keepTraces) {
  spell_.Reset(&wanted);
  none_.Reset(&wanted);
  episodeCount_ = 0;
  decoded_.clear();
  Reader reader(*this, wanted, keepTraces);
  valid_ = ReadJson(text, decoded_, reader);
  // Joined lists are viewed once every part stays where it is.
  if (spell_.hrgIsList) spell_.hrg = spell_.hrgList;
  for (std::size_t i = 0; i < episodeCount_; ++i) {
    if (episodes_[i].hrgIsList) episodes_[i].hrg = episodes_[i].hrgList;
  }
}

const AnswerPart& Answer::episode(std::size_t index) const {
  return index < episodeCount_ ? episodes_[index] : none_;
}

std::string ReadableError(const AnswerError& error, std::string_view column) {
  std::string text;
  if (column.empty()) {
    AppendReadableError(text, {error.field, error.message, error.value, error.index});
  } else {
    AppendReadableError(text, {column, error.message, error.value, {}});
  }
  return text;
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
