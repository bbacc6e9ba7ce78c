#include "serve/ServeServer.h"

#include <httplib.h>

#include <algorithm>
#include <exception>
#include <variant>

#include "serve/web/EntryPage.h"

namespace grouper::host {
namespace {

constexpr char kHtmlType[] = "text/html; charset=utf-8";
constexpr char kScriptType[] = "text/javascript; charset=utf-8";
constexpr char kStyleType[] = "text/css; charset=utf-8";
// The page loads nothing but its own script and style, and no other site may frame it.
constexpr char kPagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self' data:; form-action 'none'; frame-ancestors 'none'; base-uri 'none'";
constexpr char kRoutes[] =
    "the service answers GET /, /schema, /health, /values?mode=&field=, /text?code= and "
    "POST /group";
// Requests in flight beside the grouping threads, so that a slow client does not hold
// up the others.
constexpr unsigned kFewestHandlers = 8;

void Send(httplib::Response& response, const ServiceReply& reply) {
  response.status = reply.status;
  response.set_content(reply.body, reply.contentType.c_str());
}

std::string Parameter(const httplib::Request& request, const char* name) {
  return request.has_param(name) ? request.get_param_value(name) : std::string();
}

void SendPageFile(httplib::Response& response, std::string_view content, const char* type) {
  response.set_header("Content-Security-Policy", kPagePolicy);
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Cache-Control", "no-cache");
  response.set_content(content.data(), content.size(), type);
}

// Why the library refused a request on its own, in one sentence.
std::string RefusalMessage(const httplib::Request& request, int status, std::size_t maxBody) {
  switch (status) {
    case 404:
      return "there is no " + request.method + " " + request.path + "; " + kRoutes;
    case 413:
      return "the request body is larger than the limit of " + std::to_string(maxBody) + " bytes" +
             (request.get_header_value("Content-Type")
                      .starts_with("application/x-www-form-urlencoded")
                  ? " for form data; send a request as application/json"
                  : "");
    case 414:
      return "the request line is too long";
    case 400:
      return "the request is not well-formed HTTP";
    default:
      return "the request was refused with status " + std::to_string(status);
  }
}

// cpp-httplib compresses an answer with brotli at its slowest setting whenever the client
// accepts brotli, as browsers do: a CSV batch of a hundred thousand rows then takes about
// thirty seconds instead of a third of one. The service offers gzip, which is fast, alone.
void OfferGzipAlone(const httplib::Request& request) {
  // The library hands its own request on as const; it is not const itself.
  httplib::Headers& headers = const_cast<httplib::Headers&>(request.headers);
  const auto accepted = headers.find("Accept-Encoding");
  if (accepted == headers.end()) return;
  if (accepted->second.find("gzip") == std::string::npos) {
    headers.erase(accepted);
  } else {
    accepted->second = "gzip";
  }
}

}  // namespace

ServeServer::ServeServer(const GroupingService& service, const ServeLimits& limits)
    : service_(service), limits_(limits), server_(std::make_unique<httplib::Server>()) {
  AddLimits();
  AddRoutes();
}

ServeServer::~ServeServer() = default;

void ServeServer::AddLimits() {
  const unsigned handlers = std::max(limits_.threads, kFewestHandlers);
  server_->new_task_queue = [handlers] { return new httplib::ThreadPool(handlers); };
  server_->set_payload_max_length(limits_.maxBodyBytes);
  server_->set_read_timeout(static_cast<time_t>(limits_.timeoutSeconds));
  server_->set_write_timeout(static_cast<time_t>(limits_.timeoutSeconds));
  server_->set_keep_alive_timeout(static_cast<time_t>(std::min(limits_.timeoutSeconds, 5u)));

  const std::size_t maxBody = limits_.maxBodyBytes;
  const httplib::Server::HandlerWithResponse refusal = [maxBody](const httplib::Request& request,
                                                                 httplib::Response& response) {
    // A refusal of the service's own already says why.
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    Send(response, ErrorReply(response.status, RefusalMessage(request, response.status, maxBody)));
    return httplib::Server::HandlerResponse::Handled;
  };
  server_->set_error_handler(refusal);
  server_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
    OfferGzipAlone(request);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
        std::string what = "unknown failure";
        try {
          if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& error) {
          what = error.what();
        } catch (...) {
        }
        Send(response, ErrorReply(500, "the request failed: " + what));
      });
}

void ServeServer::AddRoutes() {
  const GroupingService& service = service_;
  server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
    SendPageFile(response, web::EntryPageHtml(), kHtmlType);
  });
  server_->Get("/entry-page.js", [](const httplib::Request&, httplib::Response& response) {
    SendPageFile(response, web::EntryPageScript(), kScriptType);
  });
  server_->Get("/entry-page.css", [](const httplib::Request&, httplib::Response& response) {
    SendPageFile(response, web::EntryPageStyle(), kStyleType);
  });
  server_->Get("/schema", [&service](const httplib::Request&, httplib::Response& response) {
    Send(response, service.SchemaReply());
  });
  server_->Get("/health", [&service](const httplib::Request&, httplib::Response& response) {
    Send(response, service.Health());
  });
  server_->Get("/values", [&service](const httplib::Request& request, httplib::Response& response) {
    Send(response, service.Values(Parameter(request, "mode"), Parameter(request, "field")));
  });
  server_->Get("/text", [&service](const httplib::Request& request, httplib::Response& response) {
    Send(response, service.Text(Parameter(request, "code")));
  });
  server_->Post("/group", [&service](const httplib::Request& request, httplib::Response& response) {
    const std::string contentType = request.get_header_value("Content-Type");
    const std::optional<BodyFormat> format = FormatOfContentType(contentType);
    if (!format) {
      Send(response, ErrorReply(415,
                                "POST /group takes application/json (one request), "
                                "application/x-ndjson (JSON Lines) or text/csv, not \"" +
                                    contentType + "\""));
      return;
    }
    if (*format == BodyFormat::kRequest) {
      Send(response, service.GroupRequest(request.body));
      return;
    }
    auto started = service.StartBatch(*format, Parameter(request, "mode"), request.body);
    if (const ServiceReply* refused = std::get_if<ServiceReply>(&started)) {
      Send(response, *refused);
      return;
    }
    std::shared_ptr<BatchJob> job = std::get<std::shared_ptr<BatchJob>>(std::move(started));
    response.set_chunked_content_provider(job->contentType(),
                                          [job](std::size_t, httplib::DataSink& sink) {
                                            job->Run(sink.os);
                                            sink.done();
                                            return true;
                                          });
  });
}

int ServeServer::Bind(const std::string& address, int port) {
  if (port == 0) return server_->bind_to_any_port(address);
  return server_->bind_to_port(address, port) ? port : -1;
}

bool ServeServer::Listen() { return server_->listen_after_bind(); }

bool ServeServer::IsRunning() const { return server_->is_running(); }

void ServeServer::Stop() { server_->stop(); }

}  // namespace grouper::host
