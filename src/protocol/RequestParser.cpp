#include "protocol/RequestParser.h"

#include <rapidjson/reader.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "protocol/MemberOrder.h"
#include "protocol/PooledJson.h"
#include "records/NumberText.h"

namespace grouper {
namespace {

// Room for the text of an ordinary request (a spell of a few dozen episodes), which is
// read in place in a copy, and for the reader's stack; a larger one takes the heap.
constexpr std::size_t kTextBufferBytes = 16 * 1024;
constexpr std::size_t kStackPoolBytes = 2 * 1024;
// The deepest nesting read by the recursive reader; a deeper request is read again by the
// iterative one. Far beyond any request's own nesting.
constexpr std::size_t kDeepestRecursion = 64;
// The most episode records made room for before reading; a request with more (which no
// mode groups) makes room as it goes.
constexpr std::size_t kMostEpisodesReserved = 128;
// The values a list item of a request mostly has at most (diagnoses, procedures).
constexpr std::size_t kTypicalListLength = 8;

constexpr std::string_view kGroupMember = "Group";
constexpr std::string_view kSpellMember = "Spell";
constexpr std::string_view kMaxErrorsMember = "MaxErrors";
constexpr std::string_view kExtraSpellMember = "ExtraSpellItems";
constexpr std::string_view kExtraEpisodeMember = "ExtraEpisodeItems";
constexpr std::string_view kTraceMember = "Trace";

bool IsEpisodesMember(std::string_view name) { return name.substr(0, 8) == "Episodes"; }

// Texts are taken up to their first NUL character. Names and values are mostly a few
// bytes long, for which a plain loop is quicker than a call.
std::string_view UpToNul(const char* text, std::size_t length) {
  std::size_t size = 0;
  while (size < length && text[size] != '\0') ++size;
  return std::string_view(text, size);
}

// A writable copy of the request's text, which the reader decodes in place: the texts it
// hands over stay valid, NUL-terminated, as long as the copy.
class TextCopy {
 public:
  explicit TextCopy(const char* text) : size_(std::strlen(text) + 1) {
    if (size_ > local_.size()) heap_ = std::make_unique_for_overwrite<char[]>(size_);
    data_ = heap_ != nullptr ? heap_.get() : local_.data();
    Refill(text);
  }
  char* data() { return data_; }
  // The number of '{' in the text, up to `most`: no more objects than that, episodes
  // included. They are few and far between, so they are looked for rather than counted.
  std::size_t OpeningBraces(std::size_t most) const {
    std::size_t count = 0;
    const char* end = data_ + size_;
    for (const char* at = data_; count < most; ++at, ++count) {
      at = static_cast<const char*>(std::memchr(at, '{', static_cast<std::size_t>(end - at)));
      if (at == nullptr) break;
    }
    return count;
  }
  // Whether the text holds `c`. REQUIRES: the reader has not yet changed the copy.
  bool Holds(char c) const { return std::memchr(data_, c, size_) != nullptr; }
  // Copies `text`, the same as the constructor's, again over what the reader changed.
  void Refill(const char* text) { std::memcpy(data_, text, size_); }

 private:
  std::array<char, kTextBufferBytes> local_;
  std::unique_ptr<char[]> heap_;
  std::size_t size_;
  char* data_;
};

// Builds the request from the reader's events in one pass. The root's "Group", "Spell",
// "MaxErrors" and extra item lists count at their first appearance only; in the spell and
// its episodes strings replace, arrays append their strings and every other value is
// passed over; members whose name begins with "Episodes" give the spell its episodes.
// Containers that hold nothing of the request are skipped by depth alone, so any nesting
// costs no memory.
class RequestReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RequestReader> {
 public:
  // Containers nested deeper than `deepest` stop the reader (see TooDeep). `escaped`:
  // whether the text holds a backslash; without one, none of its texts holds a NUL.
  RequestReader(GroupingRequest& request, RequestHeader& header, std::size_t deepest, bool escaped)
      : request_(request), header_(header), deepest_(deepest), escaped_(escaped) {}

  // Whether the reader was stopped by a container nested deeper than the limit; what it
  // built until then is incomplete.
  bool TooDeep() const { return tooDeep_; }

  // The outcome once the reader is done; `parsed`: the text was one well-formed JSON value.
  ParseOutcome Finish(bool parsed) {
    if (!parsed || !rootIsObject_ || !seenGroup_) return ParseOutcome::kNotARequest;
    if (!seenSpell_) spellFaults_.emplace_back("Spell is missing");
    if (!groupFault_.empty()) header_.faults.push_back(std::move(groupFault_));
    for (std::string& fault : spellFaults_) header_.faults.push_back(std::move(fault));
    return ParseOutcome::kParsed;
  }

  // Texts are taken up to their first NUL character.
  bool String(const char* text, rapidjson::SizeType length, bool) {
    Scalar(Kind::kString, TextOf(text, length), 0);
    return true;
  }
  bool Int(int value) { return Integer(value); }
  bool Uint(unsigned value) { return Integer(value); }
  bool Int64(int64_t value) { return Integer(value); }
  bool Uint64(uint64_t value) {
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Default();
    return Integer(static_cast<int64_t>(value));
  }
  // "Trace" of the root counts at its first appearance, and only as true.
  bool Bool(bool value) {
    if (skipped_ == 0 && depth_ == 1 && frames_[0].key == kTraceMember && First(seenTrace_)) {
      header_.trace = value;
    }
    return Default();
  }
  // Null, booleans and numbers that are not integers.
  bool Default() {
    Scalar(Kind::kOther, {}, 0);
    return true;
  }
  // A member name is matched to its catalogue id here, once; only the spell's and
  // the episodes' members are items.
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (skipped_ > 0) return true;
    Frame& frame = frames_[depth_ - 1];
    frame.key = TextOf(text, length);
    if (frame.role == Role::kEpisode) {
      frame.keyId = episodeMembers_.IdOf(frame.key, frame.position++);
    } else if (frame.role == Role::kSpell) {
      frame.keyId = ItemIdOrNone(frame.key);
    }
    return true;
  }
  bool StartObject() { return Open(true); }
  bool StartArray() { return Open(false); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  enum class Kind { kString, kInteger, kOther };

  // What an open container that the reader follows is.
  enum class Role {
    kRoot,      // the root object
    kSpell,     // the spell object
    kEpisodes,  // an "Episodes..." array of the spell
    kEpisode,   // one episode object
    kList,      // an array member of the spell or an episode: its strings are a list item
    kNames,     // "ExtraSpellItems" or "ExtraEpisodeItems": its strings are field names
  };

  struct Frame {
    Role role = Role::kRoot;
    std::string_view key;          // objects: the member whose value comes next
    ItemId keyId = kNoItemId;      // kSpell, kEpisode: the key's catalogue id, if it has one
    DataRecord* record = nullptr;  // kSpell, kEpisode: the record filled
    ItemList* list = nullptr;      // kList: the list appended to
    FieldNames* names = nullptr;   // kNames: the names appended to
    std::string_view name;         // kEpisodes: the member's name, for faults
    std::size_t position = 0;      // kEpisodes: elements so far; kEpisode: members so far
  };

  static Frame Followed(Role role) {
    Frame frame;
    frame.role = role;
    return frame;
  }

  // The root, the spell, an episodes array, an episode and a list are the deepest nesting
  // that holds anything of the request.
  static constexpr std::size_t kDeepestFollowed = 5;

  // Texts are taken up to their first NUL character, which only an escape ("\u0000") can
  // have put there.
  std::string_view TextOf(const char* text, std::size_t length) const {
    return escaped_ ? UpToNul(text, length) : std::string_view(text, length);
  }

  bool Integer(int64_t value) {
    Scalar(Kind::kInteger, {}, value);
    return true;
  }

  // Follows a container just opened. The roles above never nest deeper than the frames
  // hold; if they did, the container would be skipped rather than written past the end.
  void Push(const Frame& frame) {
    if (depth_ == kDeepestFollowed) {
      ++skipped_;
      return;
    }
    frames_[depth_++] = frame;
  }

  bool Close() {
    if (skipped_ > 0) {
      --skipped_;
    } else if (depth_ > 0) {
      --depth_;
    }
    return true;
  }

  // False when the container is nested too deep: the reader stops.
  bool Open(bool object) {
    if (depth_ + skipped_ >= deepest_) {
      tooDeep_ = true;
      return false;
    }
    OpenWithin(object);
    return true;
  }

  void OpenWithin(bool object) {
    if (skipped_ > 0 || depth_ == 0) {
      if (skipped_ == 0 && object && !seenRoot_) {
        rootIsObject_ = true;
        Push(Followed(Role::kRoot));
      } else {
        ++skipped_;
      }
      seenRoot_ = true;
      return;
    }
    Frame& frame = frames_[depth_ - 1];
    switch (frame.role) {
      case Role::kRoot:
        OpenInRoot(frame.key, object);
        return;
      case Role::kSpell:
        OpenInSpell(frame, object);
        return;
      case Role::kEpisode:
        OpenInRecord(frame, object);
        return;
      case Role::kEpisodes:
        OpenElement(frame, object);
        return;
      case Role::kList:
      case Role::kNames:
        ++skipped_;
        return;  // only their strings count
    }
  }

  void Scalar(Kind kind, std::string_view text, int64_t number) {
    if (skipped_ > 0) return;
    if (depth_ == 0) {
      seenRoot_ = true;
      return;
    }
    Frame& frame = frames_[depth_ - 1];
    switch (frame.role) {
      case Role::kRoot:
        ScalarInRoot(frame.key, kind, text, number);
        return;
      case Role::kSpell:
        if (IsEpisodesMember(frame.key)) {
          NotAnArray(frame.key);
        } else if (kind == Kind::kString) {
          SetMember(frame, text);
        }
        return;
      case Role::kEpisode:
        if (kind == Kind::kString) SetMember(frame, text);
        return;
      case Role::kEpisodes:
        request_.episodes.emplace_back();
        NotAnObject(frame);
        return;
      case Role::kList:
        if (kind == Kind::kString) AppendToList(*frame.list, text);
        return;
      case Role::kNames:
        if (kind == Kind::kString) frame.names->emplace_back(text);
        return;
    }
  }

  // A list's first value makes room for a typical list's values at once, rather than for
  // one, two and four in turn.
  static void AppendToList(ItemList& list, std::string_view text) {
    if (list.capacity() == 0) list.reserve(kTypicalListLength);
    list.emplace_back(text);
  }

  // Whether `key` of the root appears for the first time, noting that it has.
  static bool First(bool& seen) {
    const bool first = !seen;
    seen = true;
    return first;
  }

  void OpenInRoot(std::string_view key, bool object) {
    if (key == kGroupMember) {
      if (First(seenGroup_)) groupFault_ = "Group must be a string naming the grouping method";
    } else if (key == kSpellMember) {
      if (First(seenSpell_)) {
        if (object) {
          Frame spell = Followed(Role::kSpell);
          spell.record = &request_.spell;
          Push(spell);
          return;
        }
        spellFaults_.emplace_back("Spell must be an object");
      }
    } else if (key == kMaxErrorsMember) {
      First(seenMaxErrors_);
    } else if (key == kExtraSpellMember || key == kExtraEpisodeMember) {
      const bool spell = key == kExtraSpellMember;
      if (First(spell ? seenExtraSpell_ : seenExtraEpisode_) && !object) {
        Frame names = Followed(Role::kNames);
        names.names = spell ? &header_.extraSpellItems : &header_.extraEpisodeItems;
        Push(names);
        return;
      }
    } else if (key == kTraceMember) {
      First(seenTrace_);
    }
    ++skipped_;
  }

  void ScalarInRoot(std::string_view key, Kind kind, std::string_view text, int64_t number) {
    if (key == kGroupMember) {
      if (!First(seenGroup_)) return;
      if (kind == Kind::kString) {
        header_.group = text;
      } else {
        groupFault_ = "Group must be a string naming the grouping method";
      }
    } else if (key == kSpellMember) {
      if (First(seenSpell_)) spellFaults_.emplace_back("Spell must be an object");
    } else if (key == kMaxErrorsMember) {
      if (!First(seenMaxErrors_)) return;
      if (kind == Kind::kString) header_.maxErrors = ReadLenientInteger(text);
      if (kind == Kind::kInteger) header_.maxErrors = number;
    } else if (key == kExtraSpellMember) {
      First(seenExtraSpell_);
    } else if (key == kExtraEpisodeMember) {
      First(seenExtraEpisode_);
    } else if (key == kTraceMember) {
      First(seenTrace_);  // a "Trace" that is not a boolean asks for nothing
    }
  }

  // The member of the spell or episode in `frame` becomes the single item `text`.
  static void SetMember(const Frame& frame, std::string_view text) {
    if (frame.keyId != kNoItemId) {
      frame.record->SetItem(frame.keyId, text);
    } else {
      frame.record->SetItem(frame.key, text);
    }
  }

  void OpenInSpell(const Frame& frame, bool object) {
    const std::string_view key = frame.key;
    if (!IsEpisodesMember(key)) {
      OpenInRecord(frame, object);
    } else if (object) {
      NotAnArray(key);
      ++skipped_;
    } else {
      Frame episodes = Followed(Role::kEpisodes);
      episodes.name = key;
      Push(episodes);
    }
  }

  // An array member of the spell or an episode in `frame` becomes a list item.
  void OpenInRecord(const Frame& frame, bool object) {
    if (object) {
      ++skipped_;
      return;
    }
    Frame list = Followed(Role::kList);
    list.list = frame.keyId != kNoItemId ? &frame.record->List(frame.keyId)
                                         : &frame.record->List(frame.key);
    Push(list);
  }

  // Each element becomes one episode record. An element that is not an object still gets
  // an (empty) record, so that the response's episodes stay aligned with the host's array.
  void OpenElement(Frame& episodes, bool object) {
    request_.episodes.emplace_back();
    if (object) {
      ++episodes.position;
      Frame episode = Followed(Role::kEpisode);
      episode.record = &request_.episodes.back();
      Push(episode);
      return;
    }
    NotAnObject(episodes);
    ++skipped_;
  }

  void NotAnArray(std::string_view name) {
    spellFaults_.push_back("Spell member \"" + std::string(name) + "\" is not an array");
  }

  void NotAnObject(Frame& episodes) {
    spellFaults_.push_back("Spell member \"" + std::string(episodes.name) + "\" element " +
                           std::to_string(episodes.position) + " is not an object");
    ++episodes.position;
  }

  GroupingRequest& request_;
  RequestHeader& header_;
  MemberOrder episodeMembers_;                  // the members of the last episode read
  std::array<Frame, kDeepestFollowed> frames_;  // the followed containers, outermost first
  std::size_t depth_ = 0;                       // of them, those open
  std::size_t skipped_ = 0;    // containers open inside one that holds nothing of the request
  const std::size_t deepest_;  // the most containers that may be open at once
  const bool escaped_;         // whether the text holds a backslash
  bool tooDeep_ = false;
  bool seenRoot_ = false;
  bool rootIsObject_ = false;
  bool seenGroup_ = false;
  bool seenSpell_ = false;
  bool seenMaxErrors_ = false;
  bool seenExtraSpell_ = false;
  bool seenExtraEpisode_ = false;
  bool seenTrace_ = false;
  std::string groupFault_;                // "" or the fault of "Group"
  std::vector<std::string> spellFaults_;  // the spell's faults, in document order
};

// Reads `text` in place with the reader `kFlags` choose; whether it was one well-formed
// JSON value that the builder took whole.
template <unsigned kFlags>
bool Read(char* text, RequestReader& builder) {
  LocalJsonPool<kStackPoolBytes> stack;
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonPoolAllocator> reader(
      stack.allocator(), kStackPoolBytes / 2);
  rapidjson::InsituStringStream stream(text);
  return !reader.Parse<kFlags | rapidjson::kParseInsituFlag>(stream, builder).IsError();
}

// Empties what a stopped reader built.
void Restart(GroupingRequest& request, RequestHeader& header) {
  request.spell = DataRecord();
  request.result = &request.spell;
  request.episodes.clear();
  request.procedureSources.clear();
  header = RequestHeader();
}

}  // namespace

ParseOutcome ParseRequest(const char* text, GroupingRequest& request, RequestHeader& header) {
  if (text == nullptr) return ParseOutcome::kNotARequest;
  TextCopy copy(text);
  // Every episode's record made where it stays: a record is large to move.
  request.episodes.reserve(copy.OpeningBraces(kMostEpisodesReserved));
  const bool escaped = copy.Holds('\\');
  {
    // The recursive reader is the quicker, but its depth is the stack's: it reads requests
    // of ordinary nesting.
    RequestReader builder(request, header, kDeepestRecursion, escaped);
    const bool parsed = Read<rapidjson::kParseDefaultFlags>(copy.data(), builder);
    if (!builder.TooDeep()) return builder.Finish(parsed);
  }
  // The iterative reader keeps deeply nested input from exhausting the stack.
  copy.Refill(text);
  Restart(request, header);
  RequestReader builder(request, header, std::numeric_limits<std::size_t>::max(), escaped);
  return builder.Finish(Read<rapidjson::kParseIterativeFlag>(copy.data(), builder));
}

}  // namespace grouper
