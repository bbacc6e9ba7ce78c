// The HTTP side of the grouping service: the routes, the limits on request size and time,
// JSON errors for every refused request, and binding and stopping. Every route is fixed:
// no request names a file that is opened.
#ifndef GROUPER_HOST_SERVE_SERVESERVER_H_
#define GROUPER_HOST_SERVE_SERVESERVER_H_

#include <cstddef>
#include <memory>
#include <string>

#include "serve/GroupingService.h"

namespace httplib {
class Server;
}

namespace grouper::host {

struct ServeLimits {
  std::size_t maxBodyBytes;  // larger bodies get 413
  unsigned timeoutSeconds;   // for reading a request and writing an answer
  unsigned threads;          // the requests handled at once
};

class ServeServer {
 public:
  // REQUIRES: `service` outlives the server.
  ServeServer(const GroupingService& service, const ServeLimits& limits);
  ~ServeServer();
  ServeServer(const ServeServer&) = delete;
  ServeServer& operator=(const ServeServer&) = delete;

  // Binds `address` and `port` (0: any free port). Returns the port, or -1 when the
  // address cannot be bound.
  int Bind(const std::string& address, int port);
  // Serves until Stop. False when serving could not start.
  bool Listen();
  // True while Listen serves.
  bool IsRunning() const;
  // Makes Listen return; safe to call from another thread while it serves, once.
  void Stop();

 private:
  void AddRoutes();
  void AddLimits();

  const GroupingService& service_;
  const ServeLimits limits_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_SERVESERVER_H_
