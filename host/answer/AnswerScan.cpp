#include "answer/AnswerScan.h"

#include <array>
#include <list>
#include <string>
#include <vector>

#include "answer/JsonEventReader.h"

namespace grouper::host {
namespace {

// A few texts kept inline, the rest on the heap.
class TextViews {
 public:
  void push_back(std::string_view text) {
    if (size_ < inline_.size()) {
      inline_[size_] = text;
    } else {
      more_.push_back(text);
    }
    ++size_;
  }
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (std::size_t i = 0; i < size_ && i < inline_.size(); ++i) fn(inline_[i]);
    for (std::string_view text : more_) fn(text);
  }

 private:
  std::array<std::string_view, 4> inline_;
  std::vector<std::string_view> more_;
  std::size_t size_ = 0;
};

// Follows the reader's events with a stack of what each open object or array is, in the
// shape the plug-in answers: the spell object, its "Episodes", each episode object, their
// "Errors" and each error object, and an "HRG" given as a list.
class Scanner {
 public:
  // REQUIRES: `summary` outlives the scanner.
  explicit Scanner(RunSummary& summary) : summary_(summary) {}

  bool StartObject() {
    if (depth_ == 0) return Push(Role::kSpell);
    if (skipped_ > 0 || depth_ == kDeepest) return Skip();
    switch (Top().role) {
      case Role::kEpisodes:
        episodeHrgFound_ = false;
        ++episodes_;
        return Push(Role::kEpisode);
      case Role::kErrors:
        field_ = message_ = {};
        return Push(Role::kError);
      default:
        return Skip();
    }
  }
  bool StartArray() {
    if (depth_ == 0) return false;  // the root must be an object
    if (skipped_ > 0 || depth_ == kDeepest || !IsPart(Top().role)) return Skip();
    const Frame& part = Top();
    if (part.key == "Errors") return Push(Role::kErrors, part.role);
    if (part.key == "Episodes" && part.role == Role::kSpell) return Push(Role::kEpisodes);
    if (part.key == "HRG" && !HrgFound(part.role)) {
      HrgFound(part.role) = true;
      joined_.emplace_back();
      entries_ = 0;
      return Push(Role::kHrgList, part.role);
    }
    return Skip();
  }
  bool EndObject() { return Pop(); }
  bool EndArray() { return Pop(); }
  bool Key(std::string_view key) {
    if (skipped_ == 0) Top().key = key;
    return true;
  }
  bool String(std::string_view value) {
    if (depth_ == 0) return false;
    if (skipped_ > 0) return true;
    Frame& frame = Top();
    switch (frame.role) {
      case Role::kSpell:
      case Role::kEpisode:
        if (frame.key == "HRG" && !HrgFound(frame.role)) {
          HrgFound(frame.role) = true;
          NoteHrg(frame.role, value);
        }
        break;
      case Role::kHrgList:
        if (entries_++ > 0) joined_.back() += ';';
        joined_.back() += value;
        break;
      case Role::kError:
        if (frame.key == "Field") field_ = value;
        if (frame.key == "Message") message_ = value;
        break;
      default:
        break;
    }
    return true;
  }
  bool Bool(bool value) {
    if (depth_ == 0) return false;
    if (skipped_ > 0 || Top().key != "Success") return true;
    if (Top().role == Role::kSpell) success_ = value;
    if (Top().role == Role::kEpisode && value) ++episodesGrouped_;
    return true;
  }
  // Numbers and nulls carry nothing the summary counts.
  bool Other() { return depth_ > 0; }

  // Counts the record, with an error still open when the text ended early.
  void Finish() {
    for (std::size_t i = 0; i < depth_; ++i) {
      if (frames_[i].role == Role::kError) CountOpenError();
    }
    summary_.AddRecords(1, Grouped() ? 1 : 0, errors_ > 0 ? 1 : 0, 0);
    if (!spellHrg_.empty()) {
      summary_.CountHrg(spellHrg_);
    } else {
      episodeHrgs_.ForEach([this](std::string_view hrg) { summary_.CountHrg(hrg); });
    }
  }

 private:
  enum class Role { kSpell, kEpisodes, kEpisode, kErrors, kError, kHrgList };
  struct Frame {
    Role role;
    Role part;             // kErrors, kError, kHrgList: the part they belong to
    std::string_view key;  // the last member name read in an object
  };
  // The spell, its episodes, an episode, its errors and an error are the deepest nesting
  // that counts; anything deeper is passed over by depth alone.
  static constexpr std::size_t kDeepest = 5;

  // The spell says it grouped, or it has episodes, every one of them grouped, and no error
  // anywhere: an admitted care spell of one episode answers its own "Success" false, as its
  // episode stands for it, yet it grouped.
  bool Grouped() const {
    return success_ || (errors_ == 0 && episodes_ > 0 && episodesGrouped_ == episodes_);
  }

  static bool IsPart(Role role) { return role == Role::kSpell || role == Role::kEpisode; }
  Frame& Top() { return frames_[depth_ - 1]; }
  bool& HrgFound(Role part) { return part == Role::kSpell ? spellHrgFound_ : episodeHrgFound_; }

  bool Push(Role role, Role part = Role::kSpell) {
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
    if (frame.role == Role::kError) CountOpenError();
    if (frame.role == Role::kHrgList) NoteHrg(frame.part, joined_.back());
    --depth_;
    return true;
  }
  void CountOpenError() {
    ++errors_;
    summary_.CountError(field_, message_);
    field_ = message_ = {};
  }
  void NoteHrg(Role part, std::string_view hrg) {
    if (part == Role::kSpell) {
      spellHrg_ = hrg;
    } else if (!hrg.empty()) {
      episodeHrgs_.push_back(hrg);
    }
  }

  std::array<Frame, kDeepest> frames_;  // the followed containers, outermost first
  std::size_t depth_ = 0;               // of them, those open
  std::size_t skipped_ = 0;             // containers open inside one passed over
  bool success_ = false;                // the spell's "Success"
  std::size_t episodes_ = 0;            // episode objects read
  std::size_t episodesGrouped_ = 0;     // of them, those whose "Success" was true
  bool spellHrgFound_ = false;          // the spell's first "HRG" was read
  bool episodeHrgFound_ = false;        // the current episode's first "HRG" was read
  std::string_view spellHrg_;           // the spell's first "HRG"
  TextViews episodeHrgs_;               // the episodes' non-empty first "HRG"s
  std::string_view field_;              // of the error being read
  std::string_view message_;
  std::size_t errors_ = 0;         // errors of the spell and its episodes
  std::list<std::string> joined_;  // the texts of HRGs given as lists
  std::size_t entries_ = 0;        // strings so far in the list being read
  RunSummary& summary_;            // counted into
};

}  // namespace

void CountAnswer(std::string_view answer, RunSummary& summary) {
  std::string decoded;  // the answer's escaped texts, decoded; mostly there are none
  Scanner scanner(summary);
  ReadJson(answer, decoded, scanner);
  scanner.Finish();
}

}  // namespace grouper::host
