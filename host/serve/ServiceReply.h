// One answer of the grouping service before HTTP carries it: a status, a content type and
// a body, with the JSON error that every refused request gets.
#ifndef GROUPER_HOST_SERVE_SERVICEREPLY_H_
#define GROUPER_HOST_SERVE_SERVICEREPLY_H_

#include <string>
#include <string_view>

namespace grouper::host {

inline constexpr char kJsonType[] = "application/json";

struct ServiceReply {
  int status = 200;
  std::string contentType = kJsonType;
  std::string body;
};

// {"Error":"<message>","Status":<status>}: a refused request, with one sentence naming the
// problem.
ServiceReply ErrorReply(int status, std::string_view message);

// `text` as a JSON string, quotation marks included.
std::string JsonString(std::string_view text);

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_SERVICEREPLY_H_
