#include "run/StopSignals.h"

#include <csignal>

namespace grouper::host {
namespace {

// The one piece of state a signal handler may touch: which signal came.
volatile std::sig_atomic_t caught = 0;

extern "C" void NoteStop(int signal) { caught = signal; }

using Handler = void (*)(int);
Handler previousInterrupt = SIG_DFL;  // restored when the StopSignals ends
Handler previousTerminate = SIG_DFL;

}  // namespace

StopSignals::StopSignals() {
  caught = 0;
  previousInterrupt = std::signal(SIGINT, NoteStop);
  previousTerminate = std::signal(SIGTERM, NoteStop);
}

StopSignals::~StopSignals() {
  std::signal(SIGINT, previousInterrupt == SIG_ERR ? SIG_DFL : previousInterrupt);
  std::signal(SIGTERM, previousTerminate == SIG_ERR ? SIG_DFL : previousTerminate);
}

int StopSignals::Caught() { return caught; }

const char* StopSignals::Name(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

}  // namespace grouper::host
