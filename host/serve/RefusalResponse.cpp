/*
 * Copies a reply's parts into one heap-held message, complete and ready to send.
 */
#include "serve/RefusalResponse.h"

#include <utility>

namespace grouper::host {

std::shared_ptr<RefusalMessage> RefusalResponse(ServiceReply reply, unsigned version) {
  auto response = std::make_shared<RefusalMessage>(
      static_cast<boost::beast::http::status>(reply.status), version);
  response->set(boost::beast::http::field::content_type, reply.contentType);
  response->keep_alive(false);
  response->body() = std::move(reply.body);
  // Computes Content-Length from the body, so it must run after the body is moved in.
  response->prepare_payload();
  return response;
}

}  // namespace grouper::host
