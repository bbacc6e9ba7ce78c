// The --threads option that the commands which group (group, compare, serve) share: how many
// threads group, 0 (its default) meaning one per processor core.
#ifndef GROUPER_HOST_CLI_THREADSOPTION_H_
#define GROUPER_HOST_CLI_THREADSOPTION_H_

#include <CLI/CLI.hpp>
#include <algorithm>
#include <thread>

#include "CommandLine.h"

namespace grouper::host {

inline void AddThreadsOption(CLI::App& command, unsigned& threads) {
  command
      .add_option("--threads", threads,
                  "Number of grouping threads (default: one per processor core)")
      ->option_text("N")
      ->check(cli::WholeNumber(1, 1024));
}

// The threads the option asks for: `threads`, or one per processor core for 0.
inline unsigned ThreadsOf(unsigned threads) {
  return threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_THREADSOPTION_H_
