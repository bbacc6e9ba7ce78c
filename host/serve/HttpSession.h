// One connection of the grouping service: reads its requests one after the other (kept
// alive or sent back to back), each under a whole-request deadline and within the header,
// body and memory limits, answers each in order, and closes when the client is done, a
// limit is broken or the service stops.
#ifndef GROUPER_HOST_SERVE_HTTPSESSION_H_
#define GROUPER_HOST_SERVE_HTTPSESSION_H_

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "serve/BodyBudget.h"
#include "serve/ServeServer.h"
#include "serve/ServiceRoutes.h"

namespace grouper::host {

class HttpSession;

// The open connections of a server, so that a stop can close those that wait idle.
class SessionRegistry {
 public:
  void Add(HttpSession* session);
  void Remove(HttpSession* session);
  std::size_t Count() const;
  // From now on sessions close after their answer in flight; those waiting for a request
  // are closed now.
  void Stop();
  bool stopping() const { return stopping_.load(); }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<HttpSession*> sessions_;
  std::atomic<bool> stopping_{false};
};

// What the sessions of one server share.
struct SessionContext {
  boost::asio::io_context& io;
  boost::asio::thread_pool& workers;
  const ServiceRoutes& routes;
  const ServeLimits& limits;
  BodyBudget& budget;
  SessionRegistry& registry;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket, const SessionContext& context);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  void Start();
  // Closes the connection when it waits for a request; otherwise it closes after its answer.
  void CloseIfIdle();

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  void WaitForRequest();
  void ReadHeader();
  void OnHeader(boost::beast::error_code error);
  void ReadBody();
  void OnBody(boost::beast::error_code error);
  void Answer(RouteRequest request);
  void Write(RouteAnswer answer);
  void WriteBatch(std::shared_ptr<BatchJob> job, bool keepAlive);
  // Refuses the request with `reply` and closes the connection after it.
  void Refuse(ServiceReply reply);
  void OnWritten(boost::beast::error_code error, bool keepAlive);
  void Linger();
  void Drain(std::size_t dropped);
  void Close();
  bool KeepAlive() const;
  // True when the client accepts gzip and an answer of `contentType` is worth compressing.
  bool GzipWanted(std::string_view contentType) const;

  boost::beast::tcp_stream stream_;
  const SessionContext& context_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  std::vector<char> answerBuffer_;  // the plug-in's answers to single requests, one at a time
  std::size_t charged_ = 0;         // taken from the body budget for the request in hand
  bool idle_ = false;               // waiting for the first byte of a request
  bool fromLoopback_ = false;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_HTTPSESSION_H_
