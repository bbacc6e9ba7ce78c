/*
 * Splits a request target into path and parameters, then picks the answer by comparing method and
 * path with fixed strings. Page files are answered from text built into the program; the other
 * routes call the grouping service with values taken from the request. A POST to /group is sorted
 * further by content type and by the summary parameter, and ends as a finished reply or as a batch
 * job. Refusals become JSON errors, and the checks made here come before the service is called.
 */
#include "serve/ServiceRoutes.h"

#include <optional>
#include <utility>
#include <variant>

#include "answer/HexDigit.h"
#include "run/report/SummaryReport.h"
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

// `text` with %XX escapes and '+' (a space in a query) decoded.
std::string Decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '+') {
      decoded.push_back(' ');
    } else if (c == '%' && at + 2 < text.size() && HexDigit(text[at + 1]) >= 0 &&
               HexDigit(text[at + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A; the loop's own step then passes the last digit.
      // An incomplete or non-hex escape such as "%4" or "%zz" is kept as it stands.
      decoded.push_back(static_cast<char>(HexDigit(text[at + 1]) * 16 + HexDigit(text[at + 2])));
      at += 2;
    } else {
      decoded.push_back(c);
    }
  }
  return decoded;
}

RouteAnswer Reply(ServiceReply reply) { return RouteAnswer{std::move(reply), {}, nullptr}; }

RouteAnswer PageFile(std::string_view content, const char* type) {
  RouteAnswer answer;
  answer.reply.contentType = type;
  answer.reply.body = std::string(content);
  // With nosniff a browser keeps to the declared type, and no-cache makes it revalidate a stored
  // copy before using it again.
  answer.headers = {{"Content-Security-Policy", kPagePolicy},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Cache-Control", "no-cache"}};
  return answer;
}

// A missing parameter and an empty one both come back as an empty string, so the service can't
// tell them apart.
std::string Parameter(const RouteRequest& request, const char* name) {
  auto found = request.params.find(name);
  return found == request.params.end() ? std::string() : found->second;
}

}  // namespace

// Splitting comes before decoding, so an escaped separator stays data: "/values?field=a%26b" gives
// the path "/values" and field "a&b". A name without '=' gets an empty value.
std::pair<std::string, std::map<std::string, std::string>> SplitTarget(std::string_view target) {
  const std::size_t mark = target.find('?');
  std::map<std::string, std::string> params;
  if (mark != std::string_view::npos) {
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
      const std::size_t end = query.find('&');
      const std::string_view pair = query.substr(0, end);
      const std::size_t equals = pair.find('=');
      // The first of a repeated parameter counts.
      params.emplace(Decoded(pair.substr(0, equals)),
                     equals == std::string_view::npos ? "" : Decoded(pair.substr(equals + 1)));
      // The last pair must leave here: npos + 1 wraps to 0, so remove_prefix would drop nothing
      // and the loop would never end.
      if (end == std::string_view::npos) break;
      query.remove_prefix(end + 1);
    }
  }
  return {Decoded(target.substr(0, mark)), std::move(params)};
}

// Matching only the start of the content type lets parameters such as a charset follow it.
ServiceReply ServiceRoutes::TooLarge(std::size_t maxBody, std::string_view contentType) {
  return ErrorReply(413, "the request body is larger than the limit of " + std::to_string(maxBody) +
                             " bytes" +
                             (contentType.starts_with("application/x-www-form-urlencoded")
                                  ? " for form data; send a request as application/json"
                                  : ""));
}

RouteAnswer ServiceRoutes::Answer(RouteRequest& request) const {
  const std::string& path = request.path;
  if (request.method == "GET" || request.method == "HEAD") {
    if (path == "/") return PageFile(web::EntryPageHtml(), kHtmlType);
    if (path == "/entry-page.js") return PageFile(web::EntryPageScript(), kScriptType);
    if (path == "/entry-page.css") return PageFile(web::EntryPageStyle(), kStyleType);
    // The page draws a grouped file's summary as grouper group --report does, with its script.
    if (path == "/summary-report.js") return PageFile(report::SummaryReportScript(), kScriptType);
    if (path == "/schema") return Reply(service_.SchemaReply());
    if (path == "/health") return Reply(service_.Health());
    if (path == "/values") {
      return Reply(service_.Values(Parameter(request, "mode"), Parameter(request, "field")));
    }
    if (path == "/text") return Reply(service_.Text(Parameter(request, "code")));
  } else if (request.method == "POST") {
    if (path == "/group") return Group(request);
    if (path == "/reload") return Reload(request);
  }
  // A known path with the wrong method ends here too: GET /group gets 404, not 405.
  return Reply(ErrorReply(404, "there is no " + request.method + " " + path + "; " + kRoutes));
}

RouteAnswer ServiceRoutes::Group(RouteRequest& request) const {
  const std::optional<BodyFormat> format = FormatOfContentType(request.contentType);
  if (!format) {
    return Reply(ErrorReply(415,
                            "POST /group takes application/json (one request), "
                            "application/x-ndjson (JSON Lines) or text/csv, not \"" +
                                request.contentType + "\""));
  }
  // The parameter's presence alone decides, so "?summary=" also goes to Summary, which refuses the
  // empty value.
  if (request.params.contains("summary")) return Summary(request, *format);
  if (*format == BodyFormat::kRequest) {
    std::vector<char> own;
    // The local buffer serves only when the connection lends none; the reply owns its body as a
    // string, so it may outlive this buffer.
    std::vector<char>& buffer = request.answerBuffer != nullptr ? *request.answerBuffer : own;
    return Reply(service_.GroupRequest(request.body, buffer));
  }
  // The body is moved from, so nothing after this call may read request.body.
  auto started = service_.StartBatch(*format, Parameter(request, "mode"), std::move(request.body));
  if (ServiceReply* refused = std::get_if<ServiceReply>(&started)) {
    return Reply(std::move(*refused));
  }
  RouteAnswer answer;
  answer.batch = std::get<std::shared_ptr<BatchJob>>(std::move(started));
  // Status stays 200 and the reply's body empty; the job supplies the output.
  answer.reply.contentType = answer.batch->contentType();
  return answer;
}

RouteAnswer ServiceRoutes::Summary(RouteRequest& request, BodyFormat format) const {
  // at() throws when the name is missing, so callers must check for it first, as Group does.
  const std::string& kind = request.params.at("summary");
  if (kind != "json") {
    return Reply(ErrorReply(
        400, "the query parameter summary takes json (the summary of grouping the batch), not \"" +
                 kind + "\""));
  }
  if (format == BodyFormat::kRequest) {
    return Reply(ErrorReply(400,
                            "summary=json summarises a batch: send JSON Lines "
                            "(application/x-ndjson) or CSV (text/csv)"));
  }
  return Reply(
      service_.SummarizeBatch(format, Parameter(request, "mode"), std::move(request.body)));
}

RouteAnswer ServiceRoutes::Reload(const RouteRequest& request) const {
  // Either condition is enough: a loopback client may always reload, others only with the flag
  // set.
  if (!request.fromLoopback && !remoteReload_) {
    return Reply(ErrorReply(403,
                            "POST /reload is taken only from this machine (start the service "
                            "with --remote-reload to take it from others)"));
  }
  return Reply(service_.Reload());
}

}  // namespace grouper::host
