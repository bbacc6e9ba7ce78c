// JSON Lines input: one grouping request per line, passed to the plug-in as written.
#ifndef GROUPER_HOST_JSONLINESINPUT_H_
#define GROUPER_HOST_JSONLINESINPUT_H_

#include <cstdint>
#include <istream>
#include <string>

#include "InputFormat.h"

namespace grouper::host {

class JsonLinesInput : public InputFormat {
 public:
  // When `mode` is not empty every request is grouped in that mode, whatever its own
  // "Group" says. REQUIRES: `in` outlives this object.
  JsonLinesInput(std::istream& in, std::string mode) : in_(in), mode_(std::move(mode)) {}

  // Blank lines are skipped; a CR before the line feed is dropped.
  bool Next(InputRecord& record) override;
  // Accepts a line that is a JSON object with a "Group" (or any object when a mode is
  // set) and reads the identifiers of its spell and episodes.
  bool Build(const InputRecord& record, GroupingCall& call, std::string& fault) const override;

 private:
  std::istream& in_;         // not owned
  const std::string mode_;   // the mode that replaces every "Group"; "" for none
  uint64_t line_ = 0;        // lines read so far
  uint64_t bytesRead_ = 0;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_JSONLINESINPUT_H_
