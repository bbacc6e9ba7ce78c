// What the commands that group do about modes that did not initialise: say once on stderr
// which they are and why, and refuse CSV of one.
#ifndef GROUPER_HOST_CLI_UNAVAILABLEMODES_H_
#define GROUPER_HOST_CLI_UNAVAILABLEMODES_H_

#include <ostream>
#include <string>

#include "plugin/ModeReadiness.h"

namespace grouper::host {

// Writes "grouper: warning: the mode ACC is unavailable (...)" to `err` when some mode did
// not initialise; nothing otherwise.
void WarnOfUnavailableModes(const ModeReadiness& readiness, std::ostream& err);

// Throws HostFailure when `mode` did not initialise: the schema then names none of its
// fields, so CSV of it can be neither read nor written.
void RefuseCsvOfUnavailableMode(const ModeReadiness& readiness, const std::string& mode);

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_UNAVAILABLEMODES_H_
