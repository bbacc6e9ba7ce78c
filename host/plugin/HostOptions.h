// What every subcommand of the host shares: the settings that find the plug-in and its
// data, the failure that ends a run, and the exit statuses.
#ifndef GROUPER_HOST_PLUGIN_HOSTOPTIONS_H_
#define GROUPER_HOST_PLUGIN_HOSTOPTIONS_H_

#include <stdexcept>
#include <string>

namespace grouper::host {

// Exit statuses: every record was read; some input records could not be read (each has
// an output record that says why) or the check failed; the run could not be done at all.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitIncomplete = 1;
inline constexpr int kExitFailure = 2;

// A failure that ends the run: one sentence for the user, without "grouper:" or a stop.
class HostFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Settings every subcommand shares.
struct HostOptions {
  std::string plugin;         // the plug-in library; "" for the one beside the executable
  std::string data;           // the reference data folder; "" for the bundled sample data
  bool allowDamaged = false;  // use reference data that the load report calls damaged
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_HOSTOPTIONS_H_
