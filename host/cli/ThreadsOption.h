// The --threads option that the commands which group (group, serve) share: how many threads
// group, 0 (its default) meaning one per processor core.
#ifndef GROUPER_HOST_CLI_THREADSOPTION_H_
#define GROUPER_HOST_CLI_THREADSOPTION_H_

#include <CLI/CLI.hpp>

namespace grouper::host {

inline void AddThreadsOption(CLI::App& command, unsigned& threads) {
  command
      .add_option("--threads", threads,
                  "Number of grouping threads (default: one per processor core)")
      ->option_text("N")
      ->check(CLI::Range(1u, 1024u));
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_THREADSOPTION_H_
