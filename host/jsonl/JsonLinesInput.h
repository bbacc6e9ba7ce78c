// JSON Lines input: one grouping request per line, passed to the plug-in as written.
#ifndef GROUPER_HOST_JSONL_JSONLINESINPUT_H_
#define GROUPER_HOST_JSONL_JSONLINESINPUT_H_

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "run/ByteOrderMark.h"
#include "run/InputFormat.h"

namespace grouper::host {

class JsonLinesInput : public InputFormat {
 public:
  // When `mode` is not empty every request is grouped in that mode, whatever its own
  // "Group" says. `readIdentifiers`: whether the output needs the spell and episode
  // identifiers of each request; `readModes`: whether each call needs the mode its request
  // names (for the run summary). A UTF-8 byte order mark at the start is passed over.
  // REQUIRES: `in` outlives this object.
  JsonLinesInput(std::istream& in, std::string mode, bool readIdentifiers, bool readModes = false)
      : in_(in),
        mode_(std::move(mode)),
        readIdentifiers_(readIdentifiers),
        readModes_(readModes),
        bytesRead_(SkipByteOrderMark(*in.rdbuf())) {}

  // Blank lines are skipped; a CR before the line feed is dropped.
  bool Next(InputRecord& record, std::string& store) override;
  bool WaitsForInput() const override;
  // Accepts a line that is a JSON object with a "Group" (or any object when a mode is
  // set) and reads the identifiers of its spell and episodes. Without a mode and without
  // identifiers to read, the line goes to the plug-in unread: the plug-in's own answer to
  // a line that is no request, "{}", calls for Diagnose.
  bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const override;
  bool Diagnose(const InputRecord& record, std::string& fault) const override;
  std::string_view mode() const override { return mode_; }

 private:
  // Checks the line is a request and reads its identifiers into `call`.
  bool Scan(const InputRecord& record, GroupingCall& call, std::string& fault) const;
  // Appends the next line, without its line feed, to `store`; false at the end.
  bool ReadLine(std::string& store);
  // Reads into chunk_ what the input has at hand, waiting only when it has nothing yet;
  // 0 at its end.
  std::streamsize ReadAvailable();

  std::istream& in_;        // not owned
  const std::string mode_;  // the mode that replaces every "Group"; "" for none
  const bool readIdentifiers_;
  const bool readModes_;
  uint64_t line_ = 0;        // lines read so far
  uint64_t bytesRead_;       // with a byte order mark passed over
  std::vector<char> chunk_;  // input read ahead of the lines handed out
  std::size_t next_ = 0;     // the first byte of chunk_ not yet handed out
  std::size_t end_ = 0;      // the end of the bytes in chunk_
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_JSONL_JSONLINESINPUT_H_
