// Stopping a long run cleanly: while a StopSignals lives, SIGINT and SIGTERM do not end the
// process but are noted, so that the run stops reading, writes what it has in flight and
// says where its output stands.
#ifndef GROUPER_HOST_RUN_STOPSIGNALS_H_
#define GROUPER_HOST_RUN_STOPSIGNALS_H_

namespace grouper::host {

class StopSignals {
 public:
  // Catches the signals until destroyed, when what they did before comes back. With
  // `closeStandardInput`, a signal also closes standard input, so that a run waiting for
  // more of it stops at once.
  explicit StopSignals(bool closeStandardInput);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal caught (SIGINT or SIGTERM), or 0. Safe to call from any thread.
  static int Caught();
  // The exit status of a run stopped by `signal`: 128 and its number (130, 143).
  static int ExitStatus(int signal) { return 128 + signal; }
  // "SIGINT" or "SIGTERM".
  static const char* Name(int signal);
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_STOPSIGNALS_H_
