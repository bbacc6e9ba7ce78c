#include "serve/ServeServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "serve/BodyBudget.h"
#include "serve/HttpSession.h"
#include "serve/RefusalResponse.h"
#include "serve/ServiceRoutes.h"

namespace grouper::host {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// Threads that read and write connections; grouping is done on the pool.
constexpr unsigned kIoThreads = 2;
// The most a stop waits for the requests in flight.
constexpr std::chrono::seconds kMostDrainTime(10);
constexpr std::chrono::milliseconds kDrainLook(20);
// Waited after the system had no descriptor left for a new connection.
constexpr std::chrono::milliseconds kFullPause(50);
constexpr std::size_t kLeastBodyBudget = 96u << 20;
constexpr std::size_t kBodiesInBudget = 4;

constexpr char kBusy[] = "the service has as many connections open as it takes; try again";

std::size_t BodyBudgetOf(const ServeLimits& limits) {
  if (limits.bodyBudgetBytes > 0) return limits.bodyBudgetBytes;
  return std::max(kLeastBodyBudget, kBodiesInBudget * limits.maxBodyBytes);
}

// Raises the soft limit of open descriptors towards the hard one, so that the cap on
// connections, not the system, decides when a client gets 503.
void RaiseDescriptorLimit(unsigned connections) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = static_cast<rlim_t>(connections) + 256;
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

class ServeServer::Impl {
 public:
  Impl(GroupingService& service, const ServeLimits& limits)
      : limits_(limits),
        routes_(service, limits.remoteReload),
        budget_(BodyBudgetOf(limits)),
        workers_(std::max(1u, limits.threads)),
        context_{io_, workers_, routes_, limits_, budget_, registry_},
        acceptor_(net::make_strand(io_)),
        drainTimer_(io_) {}

  int Bind(const std::string& address, int port) {
    boost::system::error_code error;
    const net::ip::address ip = net::ip::make_address(address, error);
    if (error) return -1;
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), error);
    // Lets a restarted service bind while connections of the last one linger; unlike
    // SO_REUSEPORT it never lets two servers listen on one port.
    if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (error) {
      acceptor_.close(error);
      return -1;
    }
    RaiseDescriptorLimit(limits_.maxConnections);
    return acceptor_.local_endpoint().port();
  }

  bool Listen() {
    if (!acceptor_.is_open()) return false;
    Accept();
    running_.store(true);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < kIoThreads; ++i) threads.emplace_back([this] { Run(); });
    Run();
    for (std::thread& thread : threads) thread.join();
    running_.store(false);
    workers_.join();
    return true;
  }

  bool IsRunning() const { return running_.load(); }

  // Runs the handlers of the connections; one that throws (memory ran out) loses its
  // connection, not the service.
  void Run() {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception&) {
      }
    }
  }

  void Stop() {
    net::post(acceptor_.get_executor(), [this] {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      registry_.Stop();
      Drain(std::chrono::steady_clock::now() + kMostDrainTime);
    });
  }

 private:
  void Accept() {
    acceptor_.async_accept(
        net::make_strand(io_), [this](boost::system::error_code error, tcp::socket socket) {
          if (error == net::error::operation_aborted || !acceptor_.is_open()) return;
          if (error) {
            // Out of descriptors, most likely: wait for some to be given back.
            auto pause = std::make_shared<net::steady_timer>(io_, kFullPause);
            pause->async_wait([this, pause](boost::system::error_code) { Accept(); });
            return;
          }
          if (registry_.Count() >= limits_.maxConnections) {
            RefuseBusy(std::move(socket));
          } else {
            std::make_shared<HttpSession>(std::move(socket), context_)->Start();
          }
          Accept();
        });
  }

  // Looks again and again whether every connection has ended; requests still in flight
  // at `deadline` are cut off.
  void Drain(std::chrono::steady_clock::time_point deadline) {
    if (registry_.Count() == 0) return;
    if (std::chrono::steady_clock::now() >= deadline) return io_.stop();
    drainTimer_.expires_after(kDrainLook);
    drainTimer_.async_wait([this, deadline](boost::system::error_code error) {
      if (!error) Drain(deadline);
    });
  }

  static void RefuseBusy(tcp::socket socket) {
    auto held = std::make_shared<tcp::socket>(std::move(socket));
    auto response = RefusalResponse(ErrorReply(503, kBusy), 11);
    boost::beast::http::async_write(*held, *response,
                                    [held, response](boost::system::error_code, std::size_t) {
                                      boost::system::error_code ignored;
                                      held->shutdown(tcp::socket::shutdown_both, ignored);
                                      held->close(ignored);
                                    });
  }

  const ServeLimits limits_;
  ServiceRoutes routes_;
  // Before the context, whose end destroys the sessions its handlers still hold.
  BodyBudget budget_;
  SessionRegistry registry_;
  net::io_context io_;
  net::thread_pool workers_;
  SessionContext context_;
  tcp::acceptor acceptor_;
  net::steady_timer drainTimer_;
  std::atomic<bool> running_{false};
};

ServeServer::ServeServer(GroupingService& service, const ServeLimits& limits)
    : impl_(std::make_unique<Impl>(service, limits)) {}

ServeServer::~ServeServer() = default;

int ServeServer::Bind(const std::string& address, int port) { return impl_->Bind(address, port); }

bool ServeServer::Listen() { return impl_->Listen(); }

bool ServeServer::IsRunning() const { return impl_->IsRunning(); }

void ServeServer::Stop() { impl_->Stop(); }

}  // namespace grouper::host
