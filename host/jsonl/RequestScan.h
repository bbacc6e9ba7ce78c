// One pass over a JSON Lines request without building it in memory: whether it is a JSON
// object with a "Group", and the identifiers of its spell and episodes.
#ifndef GROUPER_HOST_JSONL_REQUESTSCAN_H_
#define GROUPER_HOST_JSONL_REQUESTSCAN_H_

#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

struct RequestScan {
  bool valid = false;                   // a JSON object
  std::string problem;                  // why it is not, when it is not
  bool hasGroup = false;                // the root has a "Group" member
  std::string group;                    // the first one's text, when it is one
  std::string spellId;                  // the spell's "Id"
  std::vector<std::string> episodeIds;  // the "Id" of each element of the episode arrays
};

// Reads the spell's "Id" and the "Id" of each element of the spell's episode arrays
// (every spell member whose name starts with "Episodes"), as the plug-in reads them.
RequestScan ScanRequest(std::string_view text);

// The text of the root's first "Group" member, read no further than that member; "" when
// the request has none before a fault, or its first is no text (the plug-in reads only the
// first).
std::string RequestGroup(std::string_view text);

}  // namespace grouper::host

#endif  // GROUPER_HOST_JSONL_REQUESTSCAN_H_
