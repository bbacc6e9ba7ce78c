#include "jsonl/JsonLinesInput.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>

#include "answer/AnswerNames.h"
#include "jsonl/RequestScan.h"

namespace grouper::host {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Copies the events of a JSON object to a writer, with the value of the root's first
// "Group" member replaced by `mode`, or a "Group" member added at the end of the root
// when it has none. The value replaced, however deeply nested, is passed over by counting
// its depth; nothing recurses, so no nesting can exhaust the stack.
class GroupSetter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, GroupSetter> {
 public:
  using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
  GroupSetter(Writer& writer, const std::string& mode) : writer_(writer), mode_(mode) {}

  bool Null() { return Skipped() || writer_.Null(); }
  bool Bool(bool value) { return Skipped() || writer_.Bool(value); }
  bool Int(int value) { return Skipped() || writer_.Int(value); }
  bool Uint(unsigned value) { return Skipped() || writer_.Uint(value); }
  bool Int64(int64_t value) { return Skipped() || writer_.Int64(value); }
  bool Uint64(uint64_t value) { return Skipped() || writer_.Uint64(value); }
  bool Double(double value) { return Skipped() || writer_.Double(value); }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return Skipped() || writer_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    if (skipping_) return true;
    if (depth_ == 1 && !groupSet_ && std::string_view(text, length) == names::kGroup) {
      groupSet_ = true;
      skipping_ = true;  // the value that follows is replaced
      return writer_.Key(text, length, copy) && WriteMode();
    }
    return writer_.Key(text, length, copy);
  }
  bool StartObject() { return Opened() || writer_.StartObject(); }
  bool StartArray() { return Opened() || writer_.StartArray(); }
  bool EndObject(rapidjson::SizeType count) {
    if (Closed()) return true;
    if (depth_ == 0 && !groupSet_) {  // the end of the root
      groupSet_ = true;
      if (!writer_.Key(names::kGroup) || !WriteMode()) return false;
    }
    return writer_.EndObject(count);
  }
  bool EndArray(rapidjson::SizeType count) { return Closed() || writer_.EndArray(count); }

 private:
  bool WriteMode() {
    return writer_.String(mode_.c_str(), static_cast<rapidjson::SizeType>(mode_.size()));
  }
  // True when the scalar just read belongs to the replaced value, which it ends when that
  // value is the scalar itself.
  bool Skipped() {
    if (!skipping_) return false;
    if (skipDepth_ == 0) skipping_ = false;
    return true;
  }
  // True when the container just opened belongs to the replaced value.
  bool Opened() {
    if (skipping_) {
      ++skipDepth_;
      return true;
    }
    ++depth_;
    return false;
  }
  // True when the container just closed belongs to the replaced value.
  bool Closed() {
    if (skipping_) {
      if (--skipDepth_ == 0) skipping_ = false;
      return true;
    }
    --depth_;
    return false;
  }

  Writer& writer_;
  const std::string& mode_;
  std::size_t depth_ = 0;      // containers open in the output
  std::size_t skipDepth_ = 0;  // containers open in the replaced value
  bool skipping_ = false;      // inside the replaced value
  bool groupSet_ = false;      // "Group" has been written
};

// `text`, a JSON object, with its "Group" set to `mode`.
std::string WithGroup(std::string_view text, const std::string& mode) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  GroupSetter setter(writer, mode);
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  if (reader.Parse<rapidjson::kParseIterativeFlag>(stream, setter).IsError()) {
    return std::string(text);  // not reached: the line was scanned as a JSON object before
  }
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

// A pipe gives what its writer has written so far: the lines there are grouped without
// waiting for a whole chunk, or a run fed slowly (`tail -f`) would show nothing.
std::streamsize JsonLinesInput::ReadAvailable() {
  std::streambuf& in = *in_.rdbuf();
  std::streamsize available = in.in_avail();
  if (available <= 0) {
    if (std::char_traits<char>::eq_int_type(in.sgetc(), std::char_traits<char>::eof())) return 0;
    available = std::max<std::streamsize>(in.in_avail(), 1);
  }
  return in.sgetn(chunk_.data(), std::min(available, static_cast<std::streamsize>(chunk_.size())));
}

bool JsonLinesInput::WaitsForInput() const { return next_ == end_ && in_.rdbuf()->in_avail() <= 0; }

bool JsonLinesInput::ReadLine(std::string& store) {
  // Lines are cut out of large chunks: reading runs on one thread for all the workers.
  constexpr std::size_t kChunkSize = 256 * 1024;
  if (chunk_.empty()) chunk_.resize(kChunkSize);
  bool any = false;
  for (;;) {
    if (next_ == end_) {
      const std::streamsize got = ReadAvailable();
      if (got <= 0) return any;
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    any = true;
    const char* start = chunk_.data() + next_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - next_));
    if (feed == nullptr) {
      store.append(start, end_ - next_);
      next_ = end_;
      continue;
    }
    store.append(start, static_cast<std::size_t>(feed - start));
    next_ += static_cast<std::size_t>(feed - start) + 1;
    return true;
  }
}

bool JsonLinesInput::Next(InputRecord& record, std::string& store) {
  const std::size_t start = store.size();
  while (ReadLine(store)) {
    ++line_;
    bytesRead_ += store.size() - start + 1;
    if (IsBlank(std::string_view(store).substr(start))) {
      store.resize(start);
      continue;
    }
    if (store.back() == '\r') store.pop_back();
    record.line = line_;
    record.endOffset = bytesRead_;
    record.store = &store;
    record.textAt = start;
    record.textLength = store.size() - start;
    store += '\0';  // the plug-in reads the line in place, as NUL-terminated text
    record.cellEnds.clear();
    record.fault.clear();
    return true;
  }
  return false;
}

bool JsonLinesInput::Build(const InputRecord& record, GroupingCall& call,
                           std::string& fault) const {
  if (mode_.empty() && !readIdentifiers_) {
    call.source = record.text().data();
    if (readModes_) call.mode = RequestGroup(record.text());
    return true;
  }
  if (!Scan(record, call, fault)) return false;
  if (mode_.empty()) {
    call.source = record.text().data();
  } else {
    call.built = WithGroup(record.text(), mode_);
  }
  return true;
}

bool JsonLinesInput::Diagnose(const InputRecord& record, std::string& fault) const {
  GroupingCall call;
  return !Scan(record, call, fault);
}

bool JsonLinesInput::Scan(const InputRecord& record, GroupingCall& call, std::string& fault) const {
  RequestScan scan = ScanRequest(record.text());
  if (!scan.valid) {
    fault = std::move(scan.problem);
    return false;
  }
  if (mode_.empty() && !scan.hasGroup) {
    fault = "the request has no \"Group\" member (name its mode there or with --mode)";
    return false;
  }
  if (mode_.empty()) call.mode = std::move(scan.group);
  call.spellId = std::move(scan.spellId);
  call.episodeIds = std::move(scan.episodeIds);
  return true;
}

}  // namespace grouper::host
