// The HTTP response that refuses a request, or a connection past the service's limit: the
// reply's status, content type and body, and the connection closed after it.
#ifndef GROUPER_HOST_SERVE_REFUSALRESPONSE_H_
#define GROUPER_HOST_SERVE_REFUSALRESPONSE_H_

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>

#include "serve/ServiceReply.h"

namespace grouper::host {

using RefusalMessage = boost::beast::http::response<boost::beast::http::string_body>;

// The response for `reply` in HTTP `version` (11 for 1.1), shared so that it outlives the
// write that sends it.
std::shared_ptr<RefusalMessage> RefusalResponse(ServiceReply reply, unsigned version);

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_REFUSALRESPONSE_H_
