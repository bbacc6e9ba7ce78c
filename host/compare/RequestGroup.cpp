#include "compare/RequestGroup.h"

#include <rapidjson/reader.h>

#include <string_view>

namespace grouper::host {
namespace {

// Follows the reader's events to the root's "Group" string and stops the reading there.
class GroupFinder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, GroupFinder> {
 public:
  bool StartObject() { return Open(); }
  bool StartArray() { return Open(); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool EndArray(rapidjson::SizeType) { return Close(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    atGroup_ = depth_ == 1 && std::string_view(text, length) == "Group";
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (!atGroup_) return true;
    group_.assign(text, length);
    return false;  // found: nothing after it matters
  }
  // A "Group" that is no text names no mode.
  bool Default() { return !atGroup_ && depth_ > 0; }

  const std::string& group() const { return group_; }

 private:
  bool Open() {
    ++depth_;
    return !atGroup_;
  }
  bool Close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  bool atGroup_ = false;  // the value read next is the root's "Group"
  std::string group_;
};

}  // namespace

std::string RequestGroup(const char* request) {
  GroupFinder finder;
  rapidjson::StringStream stream(request);
  rapidjson::Reader reader;
  reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(stream, finder);
  return finder.group();
}

}  // namespace grouper::host
