// The two ways the service reads the text of a header value: in lower case, since names of
// encodings and media types are case-insensitive, and without the spaces and tabs that may
// stand around it.
#ifndef GROUPER_HOST_SERVE_HEADERTEXT_H_
#define GROUPER_HOST_SERVE_HEADERTEXT_H_

#include <cctype>
#include <string>
#include <string_view>

namespace grouper::host {

inline std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

inline std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_HEADERTEXT_H_
