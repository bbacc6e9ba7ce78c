#include "jsonl/RequestScan.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "answer/AnswerNames.h"
#include "answer/JsonEventReader.h"

namespace grouper::host {
namespace {

constexpr std::string_view kEpisodesPrefix = names::kEpisodes;

// Follows the reader's events with a stack of what each open object or array is.
class Scanner : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Scanner> {
 public:
  explicit Scanner(RequestScan& scan) : scan_(scan) {}

  bool StartObject() {
    if (frames_.empty()) return Push(kRoot);
    const Role parent = frames_.back().role;
    BeginValue();
    if (parent == kRoot && frames_.back().key == names::kSpell) return Push(kSpell);
    return Push(parent == kEpisodes ? kEpisode : kOther);
  }
  bool StartArray() {
    if (frames_.empty()) return false;  // the root must be an object
    BeginValue();
    const Frame& parent = frames_.back();
    const bool episodes =
        parent.role == kSpell &&
        std::string_view(parent.key).substr(0, kEpisodesPrefix.size()) == kEpisodesPrefix;
    return Push(episodes ? kEpisodes : kOther);
  }
  bool EndObject(rapidjson::SizeType) { return Pop(); }
  bool EndArray(rapidjson::SizeType) { return Pop(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    Frame& frame = frames_.back();
    frame.key.assign(text, length);
    if (frame.role == kRoot && frame.key == names::kGroup) {
      // The plug-in reads the root's first "Group" only: a later one names nothing.
      if (scan_.hasGroup) frame.key.clear();
      scan_.hasGroup = true;
    }
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (frames_.empty()) return false;
    BeginValue();
    const Frame& frame = frames_.back();
    if (frame.role == kRoot && frame.key == names::kGroup) scan_.group.assign(text, length);
    if (frame.key != names::kId) return true;
    if (frame.role == kSpell) scan_.spellId.assign(text, length);
    if (frame.role == kEpisode) scan_.episodeIds.back().assign(text, length);
    return true;
  }
  bool Default() {
    if (frames_.empty()) return false;
    BeginValue();
    return true;
  }

 private:
  enum Role { kRoot, kSpell, kEpisodes, kEpisode, kOther };
  struct Frame {
    Role role;
    std::string key;  // the last member name read in an object
  };

  // Every element of an episode array is an episode, also one that is not an object.
  void BeginValue() {
    if (frames_.back().role == kEpisodes) scan_.episodeIds.emplace_back();
  }
  bool Push(Role role) {
    frames_.push_back(Frame{role, {}});
    return true;
  }
  bool Pop() {
    frames_.pop_back();
    return true;
  }

  RequestScan& scan_;
  std::vector<Frame> frames_;
};

// Follows the root object's members to its first "Group" and stops at that member's value,
// as the plug-in reads only the first: a value that is no text names no mode.
class GroupFinder {
 public:
  explicit GroupFinder(std::string& group) : group_(group) {}
  bool StartObject() { return !atGroup_ && Open(); }
  bool StartArray() { return !atGroup_ && depth_ > 0 && Open(); }
  bool EndObject() { return Close(); }
  bool EndArray() { return Close(); }
  bool Key(std::string_view key) {
    atGroup_ = depth_ == 1 && key == names::kGroup;
    return true;
  }
  bool String(std::string_view text) {
    if (!atGroup_) return depth_ > 0;
    group_ = text;
    return false;  // found: read no further
  }
  bool Bool(bool) { return !atGroup_ && depth_ > 0; }
  bool Other() { return !atGroup_ && depth_ > 0; }

 private:
  bool Open() {
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  std::string& group_;
  std::size_t depth_ = 0;
  bool atGroup_ = false;  // the value read next is the root's first "Group"
};

// RapidJSON's reason in the middle of a sentence: "missing a comma ... at character 17".
std::string ParseProblem(rapidjson::ParseErrorCode code, std::size_t offset) {
  std::string reason = rapidjson::GetParseError_En(code);
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z') {
    reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
  }
  return reason + " at character " + std::to_string(offset + 1);
}

}  // namespace

RequestScan ScanRequest(std::string_view text) {
  RequestScan scan;
  Scanner scanner(scan);
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  // Iterative: nesting is kept on the heap, so that no depth of nesting can exhaust the
  // stack.
  const rapidjson::ParseResult result =
      reader.Parse<rapidjson::kParseIterativeFlag>(stream, scanner);
  if (!result.IsError()) {
    scan.valid = true;
  } else if (result.Code() == rapidjson::kParseErrorTermination) {
    scan.problem = "the line is not a JSON object";
  } else {
    scan.problem = "the line is not valid JSON: " + ParseProblem(result.Code(), result.Offset());
  }
  return scan;
}

std::string RequestGroup(std::string_view text) {
  // Most requests name their mode first, in plain text: read it without a reader.
  constexpr std::string_view kGroupFirst = "{\"Group\":\"";
  if (text.starts_with(kGroupFirst)) {
    const std::size_t end = text.find_first_of("\"\\", kGroupFirst.size());
    if (end != std::string_view::npos && text[end] == '"') {
      return std::string(text.substr(kGroupFirst.size(), end - kGroupFirst.size()));
    }
  }
  std::string group;
  std::string decoded;
  GroupFinder finder(group);
  ReadJson(text, decoded, finder);
  return group;
}

}  // namespace grouper::host
