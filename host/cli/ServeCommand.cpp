#include "cli/ServeCommand.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "CommandLine.h"
#include "cli/ThreadsOption.h"
#include "cli/UnavailableModes.h"
#include "plugin/HostSetup.h"
#include "serve/GroupingService.h"
#include "serve/ServeServer.h"

namespace grouper::host {
namespace {

// Blocks SIGINT, SIGTERM and SIGHUP in this thread and every thread it starts from now
// on, so that only the thread waiting for them with sigwait receives them.
sigset_t BlockServiceSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

std::string Url(const std::string& address, int port) {
  const bool ipv6 = address.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace

CLI::App* AddServeCommand(CLI::App& app, ServeOptions& serve) {
  CLI::App* command = app.add_subcommand(
      "serve",
      "Serve grouping over HTTP, with a page for entering and grouping one case at a time:\n"
      "GET / (the entry page), GET /schema, GET /health, GET /values?mode=&field= (the codes\n"
      "a mode accepts for a field), GET /text?code= (the text of an error HRG), POST /group\n"
      "(application/json: one request, answered as the plug-in answers it;\n"
      "application/x-ndjson or text/csv with ?mode=: one answer per record, like group).\n"
      "Reloads the data folder on SIGHUP and POST /reload; stops on SIGINT or SIGTERM.");
  command
      ->add_option("--listen", serve.listen,
                   "Address to listen on (default 127.0.0.1: this machine only; 0.0.0.0 for "
                   "every network)")
      ->option_text("ADDRESS");
  command->add_option("--port", serve.port, "Port (default 8091; 0 for any free port)")
      ->option_text("PORT")
      ->check(cli::WholeNumber(0, 65535));
  AddThreadsOption(*command, serve.threads);
  command
      ->add_option("--max-body", serve.maxBodyBytes,
                   "Largest request body in bytes (default 16777216); larger ones get 413")
      ->option_text("BYTES")
      ->check(cli::WholeNumber(1024, uint64_t{1} << 32));
  command
      ->add_option("--timeout", serve.timeoutSeconds,
                   "Seconds a client has to send a whole request, and to read each part of "
                   "an answer (default 30)")
      ->option_text("SECONDS")
      ->check(cli::WholeNumber(1, 3600));
  command
      ->add_option("--max-connections", serve.maxConnections,
                   "Connections open at once (default 2048); past them a client gets 503")
      ->option_text("COUNT")
      ->check(cli::WholeNumber(1, 1000000));
  command->add_flag("--remote-reload", serve.remoteReload,
                    "Take POST /reload from other machines too, not only from this one");
  return command;
}

int Serve(const HostOptions& options, const ServeOptions& serve) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  ModeReadiness readiness = Prepare(*plugin, options);
  WarnOfUnavailableModes(readiness, std::cerr);
  GroupingService service(*plugin, WithTrailingSeparator(DataFolder(options)), serve.threads,
                          std::move(readiness));
  const unsigned threads = ThreadsOf(serve.threads);
  // Before the server starts its threads, so that they inherit the blocked signals.
  const sigset_t signals = BlockServiceSignals();
  ServeLimits limits{serve.maxBodyBytes, serve.timeoutSeconds, threads};
  limits.maxConnections = serve.maxConnections;
  limits.remoteReload = serve.remoteReload;
  ServeServer server(service, limits);
  const int port = server.Bind(serve.listen, serve.port);
  if (port < 0) {
    throw HostFailure("cannot listen on " + serve.listen + " port " + std::to_string(serve.port) +
                      " (is the address this machine's, and the port free?)");
  }

  std::atomic<bool> ended{false};
  std::thread stopper([&server, &service, &signals, &ended] {
    int received = 0;
    // SIGHUP reloads the data folder; the others stop the service.
    while (sigwait(&signals, &received) == 0 && received == SIGHUP && !ended.load()) {
      const ServiceReply reply = service.Reload();
      std::cerr << "grouper serve: "
                << (reply.status == 200 ? "reloaded " : "kept the data in use: ")
                << (reply.status == 200 ? service.DataFolder() : reply.body) << std::endl;
    }
    // A signal may come before serving has begun, when a stop would do nothing: wait
    // for it to begin, then stop it once.
    while (!ended.load() && !server.IsRunning()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended.load()) server.Stop();
  });
  std::cout << "grouper serve: listening on " << Url(serve.listen, port) << std::endl;
  const bool served = server.Listen();
  ended.store(true);
  // Wakes the waiting thread when serving ended for another reason; after a signal it
  // is past its wait, and the one sent here stays pending, blocked, until exit.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  if (!served) throw HostFailure("serving on " + Url(serve.listen, port) + " failed");
  std::cerr << "grouper serve: stopped\n";
  return kExitSuccess;
}

}  // namespace grouper::host
