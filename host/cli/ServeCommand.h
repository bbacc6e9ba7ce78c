// The serve subcommand: an HTTP service over one prepared plug-in that groups requests,
// publishes the schema, the allowed values and the error texts, and serves the entry page.
#ifndef GROUPER_HOST_CLI_SERVECOMMAND_H_
#define GROUPER_HOST_CLI_SERVECOMMAND_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

#include "plugin/HostOptions.h"

namespace grouper::host {

struct ServeOptions {
  std::string listen = "127.0.0.1";      // the address to bind; only this machine by default
  int port = 8091;                       // 0 for any free port, which is then printed
  unsigned threads = 0;                  // 0 for one per processor core
  std::size_t maxBodyBytes = 16u << 20;  // larger request bodies are refused with 413
  unsigned timeoutSeconds = 30;          // for a whole request; a slower client is dropped
  unsigned maxConnections = 2048;        // open at once; past them 503
  bool remoteReload = false;             // POST /reload from other machines
};

// Adds the subcommand and its options (all but --data) to `app`.
CLI::App* AddServeCommand(CLI::App& app, ServeOptions& serve);

// Prepares the plug-in and serves until SIGINT or SIGTERM; returns the exit status.
// Failures that stop it from starting are thrown as HostFailure.
int Serve(const HostOptions& options, const ServeOptions& serve);

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_SERVECOMMAND_H_
