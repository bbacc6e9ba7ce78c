#include "run/StopSignals.h"

#include <csignal>

#if !defined(_WIN32)
#include <signal.h>
#include <unistd.h>
#endif

namespace grouper::host {
namespace {

// The state a signal handler may touch: which signal came, and whether to close standard
// input, whose reads the C++ library retries when a signal interrupts them.
volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t closeInput = 0;

extern "C" void NoteStop(int signal) {
  caught = signal;
#if !defined(_WIN32)
  if (closeInput != 0) close(STDIN_FILENO);  // safe in a handler; the read then fails
#endif
}

#if defined(_WIN32)
using Previous = void (*)(int);
void Catch(int signal, Previous& previous) { previous = std::signal(signal, NoteStop); }
void Restore(int signal, Previous previous) {
  std::signal(signal, previous == SIG_ERR ? SIG_DFL : previous);
}
#else
using Previous = struct sigaction;
// Without SA_RESTART: a read that waits for more input (a pipe, a terminal) returns, so
// that the run stops at once instead of at the next byte of input.
void Catch(int signal, Previous& previous) {
  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, &previous);
}
void Restore(int signal, const Previous& previous) { sigaction(signal, &previous, nullptr); }
#endif

Previous previousInterrupt;  // restored when the StopSignals ends
Previous previousTerminate;

}  // namespace

StopSignals::StopSignals(bool closeStandardInput) {
  caught = 0;
  closeInput = closeStandardInput ? 1 : 0;
  Catch(SIGINT, previousInterrupt);
  Catch(SIGTERM, previousTerminate);
}

StopSignals::~StopSignals() {
  Restore(SIGINT, previousInterrupt);
  Restore(SIGTERM, previousTerminate);
}

int StopSignals::Caught() { return caught; }

const char* StopSignals::Name(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

}  // namespace grouper::host
