// The HTTP side of the grouping service, on Boost.Beast: accepts connections up to a cap
// (past it a client gets 503 at once), reads each request under a whole-request deadline
// with its header and body bounded as the bytes arrive, hands grouping to a pool of
// threads, streams batches back as they are grouped, and on Stop stops accepting, answers
// what is in flight and ends within a bounded time.
#ifndef GROUPER_HOST_SERVE_SERVESERVER_H_
#define GROUPER_HOST_SERVE_SERVESERVER_H_

#include <cstddef>
#include <memory>
#include <string>

#include "serve/GroupingService.h"

namespace grouper::host {

struct ServeLimits {
  std::size_t maxBodyBytes;        // larger bodies get 413, also when chunked or compressed
  unsigned timeoutSeconds;         // for reading a whole request, and for each write of an answer
  unsigned threads;                // the requests grouped at once
  unsigned maxConnections = 2048;  // open connections; past them 503
  std::size_t maxHeaderBytes = 16384;  // the request line and the header fields
  unsigned maxHeaderFields = 100;      // header fields of a request
  unsigned keepAliveSeconds = 5;       // how long a kept-alive connection waits for a request
  std::size_t bodyBudgetBytes = 0;     // bodies held at once; 0: 96 MiB or 4 bodies if more
  bool remoteReload = false;           // POST /reload from clients on other machines
};

class ServeServer {
 public:
  // REQUIRES: `service` outlives the server.
  ServeServer(GroupingService& service, const ServeLimits& limits);
  ~ServeServer();
  ServeServer(const ServeServer&) = delete;
  ServeServer& operator=(const ServeServer&) = delete;

  // Binds `address` and `port` (0: any free port) for this server alone: a port that
  // another socket listens on is refused. Returns the port, or -1 when the address cannot
  // be bound.
  int Bind(const std::string& address, int port);
  // Serves until Stop, then answers the requests in flight; returns once they are
  // answered or the drain time has passed. False when serving could not start.
  bool Listen();
  // True while Listen serves.
  bool IsRunning() const;
  // Stops accepting and lets Listen end; safe to call from another thread, once.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_SERVESERVER_H_
