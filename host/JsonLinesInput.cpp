/*
 * Cuts an input stream into lines and turns each non-blank one into a grouping call. Next appends
 * the line to the caller's store and describes it by offset and length; Build then points the call
 * at that text or gives it a copy rewritten for the forced mode. Scan holds the checks that Build
 * and Diagnose share.
 */
#include "JsonLinesInput.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>

#include "JsonDocument.h"
#include "RequestScan.h"

namespace grouper::host {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

// `text`, a JSON object, with its "Group" set to `mode`.
std::string WithGroup(std::string_view text, const std::string& mode) {
  JsonDocument root;
  root.Parse(text.data(), text.size());
  JsonValue group(mode.c_str(), static_cast<rapidjson::SizeType>(mode.size()), root.GetAllocator());
  // FindMember needs an object as root, which is why Build scans the text before it calls this.
  auto member = root.FindMember("Group");
  if (member != root.MemberEnd()) {
    member->value = group;
  } else {
    root.AddMember("Group", group, root.GetAllocator());
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  root.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

bool JsonLinesInput::ReadLine(std::string& store) {
  // Lines are cut out of large chunks: reading runs on one thread for all the workers.
  constexpr std::size_t kChunkSize = 256 * 1024;
  if (chunk_.empty()) chunk_.resize(kChunkSize);
  bool any = false;
  for (;;) {
    if (next_ == end_) {
      const std::streamsize got =
          in_.rdbuf()->sgetn(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
      // At the end of the stream `any` tells whether this call already took bytes, so a last line
      // without a line feed is still delivered.
      if (got <= 0) return any;
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    any = true;
    const char* start = chunk_.data() + next_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - next_));
    if (feed == nullptr) {
      // The line runs past this chunk: its head is kept in `store` and the loop refills, so a line
      // may span several chunks.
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
    // `store` still holds the CR here, and the 1 stands for the line feed ReadLine drops: "ab\r\n"
    // counts 4 bytes. Blank lines count too.
    bytesRead_ += store.size() - start + 1;
    if (IsBlank(std::string_view(store).substr(start))) {
      store.resize(start);
      continue;
    }
    if (store.back() == '\r') store.pop_back();
    record.line = line_;
    record.endOffset = bytesRead_;
    record.store = &store;
    // An offset rather than a pointer, since appending a later line may reallocate `store`.
    record.textAt = start;
    record.textLength = store.size() - start;
    store += '\0';  // the plug-in reads the line in place, as NUL-terminated text
    record.rows.clear();
    record.fault.clear();
    return true;
  }
  return false;
}

bool JsonLinesInput::Build(const InputRecord& record, GroupingCall& call,
                           std::string& fault) const {
  // With no mode to set and no identifiers to read, the line goes on unscanned; Diagnose can still
  // scan it to name a fault.
  if (mode_.empty() && !readIdentifiers_) {
    call.source = record.text().data();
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

// True means a fault was found, the reverse of Scan; the call that Scan fills is thrown away.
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
  call.spellId = std::move(scan.spellId);
  call.episodeIds = std::move(scan.episodeIds);
  return true;
}

}  // namespace grouper::host
