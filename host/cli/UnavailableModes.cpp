/*
 * Turns the readiness of the modes into a warning, which lets the run go on, or into a
 * HostFailure, which ends it.
 */
#include "cli/UnavailableModes.h"

#include <string>

#include "plugin/HostOptions.h"

namespace grouper::host {

void WarnOfUnavailableModes(const ModeReadiness& readiness, std::ostream& err) {
  const std::string notice = readiness.UnavailableNotice();
  if (!notice.empty()) err << "grouper: warning: " << notice << "\n";
}

void RefuseCsvOfUnavailableMode(const ModeReadiness& readiness, const std::string& mode) {
  const ModeState* state = readiness.Find(mode);
  // A name that Find does not know passes here without complaint; only a known mode that did not
  // initialise is refused.
  if (state == nullptr || state->initialised) return;
  throw HostFailure("the mode " + state->name + " did not initialise (" + state->reason +
                    "), so CSV for it can be neither read nor written; JSON Lines requests for "
                    "it are answered as not initialised");
}

}  // namespace grouper::host
