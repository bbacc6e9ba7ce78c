// The grouping mode a JSON request names: its root "Group", read without building the
// request in memory and without reading past it.
#ifndef GROUPER_HOST_COMPARE_REQUESTGROUP_H_
#define GROUPER_HOST_COMPARE_REQUESTGROUP_H_

#include <string>

namespace grouper::host {

// The text of the root member "Group" of `request` (the first one, as the plug-in reads
// it); "" when it has none or the text is no JSON object.
std::string RequestGroup(const char* request);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_REQUESTGROUP_H_
