// The routes of the grouping service, apart from how HTTP carries them: what each method
// and path gets, as a reply or as a batch to stream, with the JSON refusal that every
// other request gets. Every route is fixed: no request names a file that is opened.
#ifndef GROUPER_HOST_SERVE_SERVICEROUTES_H_
#define GROUPER_HOST_SERVE_SERVICEROUTES_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serve/GroupingService.h"

namespace grouper::host {

// A request as the routes see it: the body is whole, decoded and within the limit.
struct RouteRequest {
  std::string method;
  std::string path;                           // without the query
  std::map<std::string, std::string> params;  // the query's parameters, decoded
  std::string contentType;
  std::string body;
  bool fromLoopback = false;  // the client is on this machine
  // Where the plug-in writes its answer to a single request: the connection's, kept from
  // request to request (it answers one at a time); null for a buffer of the request's own.
  std::vector<char>* answerBuffer = nullptr;
};

// What a route answers: a reply, with the headers beyond its content type, and for a
// batch the job whose output is streamed as the body instead.
struct RouteAnswer {
  ServiceReply reply;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<BatchJob> batch;
};

// The path and the decoded query parameters of a request target ("/values?mode=NRD").
std::pair<std::string, std::map<std::string, std::string>> SplitTarget(std::string_view target);

class ServiceRoutes {
 public:
  // REQUIRES: `service` outlives the routes. `remoteReload`: POST /reload is taken from
  // any client, not only from this machine.
  ServiceRoutes(GroupingService& service, bool remoteReload)
      : service_(service), remoteReload_(remoteReload) {}

  // True when answering the request groups (POST /group, POST /reload), so that it is
  // better done off the thread that reads requests.
  static bool Groups(const RouteRequest& request) { return request.method == "POST"; }

  // The answer to `request`; a batch takes the request's body instead of a copy of it.
  RouteAnswer Answer(RouteRequest& request) const;

  // The refusal of a request that HTTP refused before any route saw it.
  static ServiceReply TooLarge(std::size_t maxBody, std::string_view contentType);

 private:
  RouteAnswer Group(RouteRequest& request) const;
  // POST /group?summary=json: the summary document of grouping the batch.
  RouteAnswer Summary(RouteRequest& request, BodyFormat format) const;
  RouteAnswer Reload(const RouteRequest& request) const;

  GroupingService& service_;
  const bool remoteReload_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_SERVICEROUTES_H_
