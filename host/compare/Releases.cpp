#include "compare/Releases.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include "answer/Answer.h"
#include "plugin/HostSetup.h"
#include "plugin/ModeReadiness.h"

namespace grouper::host {
namespace {

// Prepares `release` with the options' data folder. When the data loads but some modes do
// not initialise, the others group: those are noted with what they missed. Data with which
// no mode initialised is refused.
void PrepareRelease(Release& release, const HostOptions& options) {
  release.folder = WithTrailingSeparator(DataFolder(options));
  const ModeReadiness readiness = Prepare(*release.plugin, options);
  release.schema = ReadSchema(*release.plugin);
  for (const ModeState& mode : readiness.modes()) {
    if (!mode.initialised) {
      release.idleModes[mode.name] = mode.reason.empty() ? "the data did not load" : mode.reason;
    }
  }
}

// Prepares both releases at once, the new one on a thread of its own: two loaded libraries
// share no state, and preparing a national data set takes long enough to count twice. A
// failure of the old release is reported before one of the new.
void PrepareSideBySide(Release& older, const HostOptions& olderOptions, Release& newer,
                       const HostOptions& newerOptions) {
  std::exception_ptr newerFailure;
  std::thread other([&] {
    try {
      PrepareRelease(newer, newerOptions);
    } catch (...) {
      newerFailure = std::current_exception();
    }
  });
  std::exception_ptr olderFailure;
  try {
    PrepareRelease(older, olderOptions);
  } catch (...) {
    olderFailure = std::current_exception();
  }
  other.join();
  if (olderFailure) std::rethrow_exception(olderFailure);
  if (newerFailure) std::rethrow_exception(newerFailure);
}

bool SameFile(const std::string& named, const std::filesystem::path& loaded) {
  std::error_code failure;
  return named.empty() || std::filesystem::equivalent(named, loaded, failure);
}

// Why `mode` is not compared, or "".
std::string NotComparedReason(const std::string& mode, const Release& older, const Release& newer) {
  const auto idle = [&](const Release& release, const char* which) -> std::string {
    const auto found = release.idleModes.find(mode);
    if (found == release.idleModes.end()) return {};
    return mode + " is not initialised by the " + which + " release (" + release.folder + ": " +
           found->second + ")";
  };
  std::string reason = idle(older, "old");
  if (reason.empty()) reason = idle(newer, "new");
  if (reason.empty() && newer.schema.FindMode(mode) == nullptr) {
    reason = mode + " is not a mode of the new release";
  }
  return reason.empty() ? reason : reason + ", so its records are not compared";
}

}  // namespace

Releases::Releases(const HostOptions& older, const HostOptions& newer) {
  older_.plugin = LoadPlugin(older);
  if (SameFile(newer.plugin, older_.plugin->path())) {
    std::string error;
    newer_.plugin = Plugin::LoadPrivateCopy(older_.plugin->path(), error);
    if (newer_.plugin == nullptr) throw HostFailure(error);
  } else {
    newer_.plugin = LoadPlugin(newer);
  }
  PrepareSideBySide(older_, older, newer_, newer);
  for (const ModeSchema& mode : older_.schema.modes()) {
    modes_.push_back(ModeComparison{mode.name, ComparedItems(&mode),
                                    NotComparedReason(mode.name, older_, newer_)});
  }
}

const ModeComparison& Releases::Mode(std::string_view name) const {
  const ModeSchema* mode = older_.schema.FindMode(name);
  if (mode == nullptr) return unknown_;
  return modes_[static_cast<std::size_t>(mode - older_.schema.modes().data())];
}

std::vector<std::string> Releases::Notes() const {
  std::vector<const ModeComparison*> left;
  for (const ModeComparison& mode : modes_) {
    if (!mode.notCompared.empty()) left.push_back(&mode);
  }
  std::sort(left.begin(), left.end(),
            [](const ModeComparison* a, const ModeComparison* b) { return a->name < b->name; });
  std::vector<std::string> notes;
  for (const ModeComparison* mode : left) notes.push_back(mode->notCompared);
  return notes;
}

}  // namespace grouper::host
