// The entry page of the grouping service: one HTML file, its script and its style sheet,
// built into the executable from the files beside this header.
#ifndef GROUPER_HOST_SERVE_WEB_ENTRYPAGE_H_
#define GROUPER_HOST_SERVE_WEB_ENTRYPAGE_H_

#include <string_view>

namespace grouper::host::web {

std::string_view EntryPageHtml();
std::string_view EntryPageScript();
std::string_view EntryPageStyle();

}  // namespace grouper::host::web

#endif  // GROUPER_HOST_SERVE_WEB_ENTRYPAGE_H_
