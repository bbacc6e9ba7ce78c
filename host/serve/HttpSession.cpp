#include "serve/HttpSession.h"

#include <malloc.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "serve/AnswerGzip.h"
#include "serve/BodyDecoder.h"
#include "serve/RefusalResponse.h"

namespace grouper::host {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
// A body this large is given back to the system once answered, not kept by the allocator.
constexpr std::size_t kTrimAfterBytes = 1 << 20;
constexpr std::size_t kChunkBytes = 64 * 1024;
// How long, and for how many bytes, a connection closed after a refusal still reads.
constexpr std::chrono::seconds kLingerTime(2);
constexpr std::size_t kMostLingerBytes = 64 << 20;

std::chrono::seconds Seconds(unsigned count) { return std::chrono::seconds(count); }

// `data` framed as one HTTP chunk ("" for none), followed by the last chunk when `last`.
std::string Chunked(std::string_view data, bool last) {
  std::string framed;
  framed.reserve(data.size() + 32);
  if (!data.empty()) {
    char size[24];
    std::snprintf(size, sizeof(size), "%zx\r\n", data.size());
    framed.append(size).append(data).append("\r\n");
  }
  if (last) framed.append("0\r\n\r\n");
  return framed;
}

// The bytes a batch writes, sent as HTTP chunks (gzip-compressed when `gzip` is given) on
// the session's stream as they fill up, each write waited for on the grouping thread, so
// that a batch holds one chunk at a time. After a failed or late write the rest is
// dropped. `owner` keeps the stream alive while a write is pending.
class ChunkSender : public std::streambuf {
 public:
  ChunkSender(beast::tcp_stream& stream, std::shared_ptr<void> owner, std::chrono::seconds timeout,
              std::unique_ptr<GzipStream> gzip)
      : stream_(stream), owner_(std::move(owner)), timeout_(timeout), gzip_(std::move(gzip)) {
    buffer_.resize(kChunkBytes);
    ResetBuffer();
  }
  // Sends what is held and the last chunk; false when any write failed.
  bool Finish() {
    Send(true);
    return !failed_;
  }

 protected:
  int_type overflow(int_type c) override {
    Send(false);
    if (failed_) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Send(false);
    return failed_ ? -1 : 0;
  }

 private:
  void Send(bool last) {
    std::string_view data(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    if (failed_ || (data.empty() && !last)) return ResetBuffer();
    std::string compressed;
    if (gzip_) {
      compressed = gzip_->Compress(data, last);
      data = compressed;
    }
    // The chunk is the one copy of the bytes that the write reads.
    auto chunk = std::make_shared<std::string>(Chunked(data, last));
    ResetBuffer();
    if (chunk->empty()) return;
    auto written = std::make_shared<std::promise<bool>>();
    std::future<bool> done = written->get_future();
    net::post(stream_.get_executor(),
              [stream = &stream_, owner = owner_, timeout = timeout_, chunk, written] {
                stream->expires_after(timeout);
                net::async_write(*stream, net::buffer(*chunk),
                                 [owner, chunk, written](beast::error_code error, std::size_t) {
                                   written->set_value(!error);
                                 });
              });
    // The write is bounded by the stream's deadline; the margin covers the post, and a
    // write that never ends (the service stopped) counts as failed.
    if (done.wait_for(timeout_ + std::chrono::seconds(5)) != std::future_status::ready ||
        !done.get()) {
      failed_ = true;
    }
  }

  void ResetBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  beast::tcp_stream& stream_;
  const std::shared_ptr<void> owner_;
  const std::chrono::seconds timeout_;
  const std::unique_ptr<GzipStream> gzip_;  // null: sent as it is
  std::vector<char> buffer_;
  bool failed_ = false;
};

bool IsLoopback(const net::ip::address& address) {
  if (address.is_v4()) return address.to_v4().is_loopback();
  const net::ip::address_v6 v6 = address.to_v6();
  return v6.is_loopback() ||
         (v6.is_v4_mapped() && net::ip::make_address_v4(net::ip::v4_mapped, v6).is_loopback());
}

}  // namespace

void SessionRegistry::Add(HttpSession* session) {
  const std::lock_guard<std::mutex> lock(mutex_);
  sessions_.insert(session);
}

void SessionRegistry::Remove(HttpSession* session) {
  const std::lock_guard<std::mutex> lock(mutex_);
  sessions_.erase(session);
}

std::size_t SessionRegistry::Count() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.size();
}

void SessionRegistry::Stop() {
  stopping_.store(true);
  std::vector<std::shared_ptr<HttpSession>> open;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (HttpSession* session : sessions_) {
      // A session whose last owner is gone waits in its destructor for this lock.
      if (std::shared_ptr<HttpSession> alive = session->weak_from_this().lock()) {
        open.push_back(std::move(alive));
      }
    }
  }
  // Outside the lock: the last owner of a session may be this list, whose end removes it.
  for (const std::shared_ptr<HttpSession>& session : open) session->CloseIfIdle();
}

HttpSession::HttpSession(net::ip::tcp::socket socket, const SessionContext& context)
    : stream_(std::move(socket)), context_(context), buffer_(context.limits.maxHeaderBytes) {
  beast::error_code ignored;
  stream_.socket().set_option(net::ip::tcp::no_delay(true), ignored);
  const net::ip::tcp::endpoint peer = stream_.socket().remote_endpoint(ignored);
  fromLoopback_ = !ignored && IsLoopback(peer.address());
  context_.registry.Add(this);
}

HttpSession::~HttpSession() {
  if (charged_ > 0) context_.budget.Give(charged_);
  context_.registry.Remove(this);
}

void HttpSession::Start() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
}

void HttpSession::CloseIfIdle() {
  net::post(stream_.get_executor(), [self = shared_from_this()] {
    if (self->idle_) self->Close();
  });
}

bool HttpSession::GzipWanted(std::string_view contentType) const {
  const auto accepted = parser_->get()[http::field::accept_encoding];
  return IsCompressible(contentType) &&
         AcceptsGzip(std::string_view(accepted.data(), accepted.size()));
}

bool HttpSession::KeepAlive() const {
  return parser_ && parser_->get().keep_alive() && !context_.registry.stopping();
}

void HttpSession::WaitForRequest() {
  if (context_.registry.stopping()) return Close();
  // A request sent right behind the last one is read at once.
  if (buffer_.size() > 0) return ReadHeader();
  idle_ = true;
  stream_.expires_after(Seconds(context_.limits.keepAliveSeconds));
  stream_.async_read_some(buffer_.prepare(4096),
                          [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                            self->idle_ = false;
                            if (error) return self->Close();
                            self->buffer_.commit(bytes);
                            self->ReadHeader();
                          });
}

void HttpSession::ReadHeader() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(context_.limits.maxHeaderBytes));
  parser_->body_limit(context_.limits.maxBodyBytes);
  // One deadline for the whole request, header and body, from its first byte.
  stream_.expires_after(Seconds(context_.limits.timeoutSeconds));
  http::async_read_header(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
}

void HttpSession::OnHeader(beast::error_code error) {
  if (error == http::error::header_limit ||
      error == beast::error_code(http::error::buffer_overflow)) {
    return Refuse(ErrorReply(431, "the request header is larger than the limit of " +
                                      std::to_string(context_.limits.maxHeaderBytes) + " bytes"));
  }
  if (error == http::error::end_of_stream || error == beast::error::timeout ||
      error == net::error::eof || error == net::error::connection_reset ||
      error == net::error::operation_aborted) {
    return Close();
  }
  const auto& header = parser_->get();
  const std::size_t maxBody = context_.limits.maxBodyBytes;
  const auto type = header[http::field::content_type];
  // A Content-Length over the limit is refused before any byte of the body is read.
  if (error == http::error::body_limit) {
    return Refuse(ServiceRoutes::TooLarge(maxBody, std::string_view(type.data(), type.size())));
  }
  if (error) return Refuse(ErrorReply(400, "the request is not well-formed HTTP"));
  const std::size_t fields = static_cast<std::size_t>(std::distance(header.begin(), header.end()));
  if (fields > context_.limits.maxHeaderFields) {
    return Refuse(ErrorReply(431, "the request has more than " +
                                      std::to_string(context_.limits.maxHeaderFields) +
                                      " header fields"));
  }
  // (The parser refused a Content-Length over the limit above, as a body_limit error.)
  const boost::optional<std::uint64_t> length = parser_->content_length();
  // What the body may take: its length, or the limit when it is chunked, once for its bytes
  // and once for what grouping makes of them; an encoded body may take the limit again
  // when it is inflated.
  std::size_t wanted =
      2 * (length ? static_cast<std::size_t>(*length) : (parser_->chunked() ? maxBody : 0));
  if (header.count(http::field::content_encoding) > 0) wanted += 2 * maxBody;
  if (!context_.budget.Take(wanted)) {
    return Refuse(ErrorReply(503, "the service holds as many request bodies as it may; try again"));
  }
  charged_ = wanted;
  const auto expect = header[http::field::expect];
  if (beast::iequals(expect, "100-continue")) {
    net::async_write(stream_, net::buffer(kContinue, sizeof(kContinue) - 1),
                     [self = shared_from_this()](beast::error_code failed, std::size_t) {
                       if (failed) return self->Close();
                       self->ReadBody();
                     });
    return;
  }
  ReadBody();
}

void HttpSession::ReadBody() {
  http::async_read(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnBody(error); });
}

void HttpSession::OnBody(beast::error_code error) {
  const auto& header = parser_->get();
  const auto type = header[http::field::content_type];
  if (error == http::error::body_limit) {
    return Refuse(ServiceRoutes::TooLarge(context_.limits.maxBodyBytes,
                                          std::string_view(type.data(), type.size())));
  }
  if (error == beast::error::timeout || error == http::error::end_of_stream ||
      error == http::error::partial_message || error == net::error::eof ||
      error == net::error::connection_reset || error == net::error::operation_aborted) {
    return Close();
  }
  if (error) return Refuse(ErrorReply(400, "the request is not well-formed HTTP"));
  stream_.expires_never();
  RouteRequest request;
  request.method = std::string(header.method_string());
  auto [path, params] =
      SplitTarget(std::string_view(header.target().data(), header.target().size()));
  request.path = std::move(path);
  request.params = std::move(params);
  request.contentType = std::string(type);
  request.body = std::move(parser_->get().body());
  request.fromLoopback = fromLoopback_;
  request.answerBuffer = &answerBuffer_;
  const auto encoding = header[http::field::content_encoding];
  switch (DecodeBody(std::string_view(encoding.data(), encoding.size()), request.body,
                     context_.limits.maxBodyBytes)) {
    case DecodeOutcome::kDecoded:
      break;
    case DecodeOutcome::kTooLarge:
      return Refuse(ServiceRoutes::TooLarge(context_.limits.maxBodyBytes, request.contentType));
    case DecodeOutcome::kMalformed:
      return Refuse(ErrorReply(400, "the request body is not valid " + std::string(encoding)));
    case DecodeOutcome::kUnknownEncoding:
      return Refuse(
          ErrorReply(415, "the service takes bodies encoded as gzip, deflate or br, not \"" +
                              std::string(encoding) + "\""));
  }
  Answer(std::move(request));
}

void HttpSession::Answer(RouteRequest request) {
  if (!ServiceRoutes::Groups(request)) return Write(context_.routes.Answer(request));
  // Grouping is done on the pool, so that the threads reading requests are never held up.
  net::post(context_.workers, [self = shared_from_this(), request = std::move(request),
                               work = net::make_work_guard(context_.io)]() mutable {
    RouteAnswer answer;
    try {
      answer = self->context_.routes.Answer(request);
    } catch (const std::exception& failure) {
      answer.reply = ErrorReply(500, std::string("the request failed: ") + failure.what());
    }
    request = RouteRequest();
    net::post(self->stream_.get_executor(),
              [self, answer = std::move(answer)]() mutable { self->Write(std::move(answer)); });
  });
}

void HttpSession::Write(RouteAnswer answer) {
  const bool keepAlive = KeepAlive();
  if (answer.batch) return WriteBatch(std::move(answer.batch), keepAlive);
  const bool head = parser_->get().method() == http::verb::head;
  auto response = std::make_shared<http::response<http::string_body>>(
      static_cast<http::status>(answer.reply.status), parser_->get().version());
  response->set(http::field::content_type, answer.reply.contentType);
  for (const auto& [name, value] : answer.headers) response->set(name, value);
  response->keep_alive(keepAlive);
  if (GzipWanted(answer.reply.contentType) && !answer.reply.body.empty()) {
    answer.reply.body = Gzipped(answer.reply.body);
    response->set(http::field::content_encoding, "gzip");
  }
  response->content_length(answer.reply.body.size());
  if (!head) response->body() = std::move(answer.reply.body);
  stream_.expires_after(Seconds(context_.limits.timeoutSeconds));
  http::async_write(
      stream_, *response,
      [self = shared_from_this(), response, keepAlive](beast::error_code error, std::size_t) {
        self->OnWritten(error, keepAlive);
      });
}

void HttpSession::WriteBatch(std::shared_ptr<BatchJob> job, bool keepAlive) {
  auto response = std::make_shared<http::response<http::empty_body>>(http::status::ok,
                                                                     parser_->get().version());
  response->set(http::field::content_type, job->contentType());
  response->keep_alive(keepAlive);
  response->chunked(true);
  const bool gzip = GzipWanted(job->contentType());
  if (gzip) response->set(http::field::content_encoding, "gzip");
  auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*response);
  stream_.expires_after(Seconds(context_.limits.timeoutSeconds));
  http::async_write_header(
      stream_, *serializer,
      [self = shared_from_this(), response, serializer, job, keepAlive, gzip](
          beast::error_code error, std::size_t) {
        if (error) return self->Close();
        net::post(self->context_.workers, [self, job, keepAlive, gzip,
                                           work = net::make_work_guard(self->context_.io)] {
          ChunkSender sender(self->stream_, self, Seconds(self->context_.limits.timeoutSeconds),
                             gzip ? std::make_unique<GzipStream>() : nullptr);
          std::ostream out(&sender);
          bool sent = false;
          try {
            job->Run(out);
            sent = sender.Finish();
          } catch (const std::exception&) {
            sent = false;
          }
          net::post(self->stream_.get_executor(), [self, sent, keepAlive] {
            self->OnWritten(sent ? beast::error_code() : beast::error_code(net::error::broken_pipe),
                            keepAlive);
          });
        });
      });
}

void HttpSession::Refuse(ServiceReply reply) {
  if (!parser_) parser_.emplace();
  const unsigned version = parser_->is_header_done() ? parser_->get().version() : 11;
  auto response = RefusalResponse(std::move(reply), version);
  stream_.expires_after(Seconds(context_.limits.timeoutSeconds));
  http::async_write(stream_, *response,
                    [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                      self->OnWritten(error, false);
                    });
}

void HttpSession::OnWritten(beast::error_code error, bool keepAlive) {
  const std::size_t charged = charged_;
  if (charged_ > 0) {
    context_.budget.Give(charged_);
    charged_ = 0;
  }
  parser_.reset();
  // An answer buffer grown for one large answer is not kept for the connection's next.
  if (answerBuffer_.capacity() >= kTrimAfterBytes) std::vector<char>().swap(answerBuffer_);
  if (charged >= kTrimAfterBytes) malloc_trim(0);
  if (error) return Close();
  if (!keepAlive) return Linger();
  WaitForRequest();
}

void HttpSession::Linger() {
  // Sends the end after the answer, then reads and drops what the client still sends for
  // a moment, so that the answer is not lost to a reset while the client is sending.
  beast::error_code ignored;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kLingerTime);
  Drain(0);
}

void HttpSession::Drain(std::size_t dropped) {
  if (dropped > kMostLingerBytes) return Close();
  buffer_.clear();
  stream_.async_read_some(
      buffer_.prepare(kChunkBytes),
      [self = shared_from_this(), dropped](beast::error_code error, std::size_t bytes) {
        if (error) return self->Close();
        self->Drain(dropped + bytes);
      });
}

void HttpSession::Close() {
  beast::error_code ignored;
  idle_ = false;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  stream_.socket().close(ignored);
}

}  // namespace grouper::host
