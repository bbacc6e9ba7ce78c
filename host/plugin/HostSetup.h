// The steps every subcommand starts with: finding and loading the plug-in, finding the
// reference data folder and preparing the plug-in with it.
#ifndef GROUPER_HOST_PLUGIN_HOSTSETUP_H_
#define GROUPER_HOST_PLUGIN_HOSTSETUP_H_

#include <filesystem>
#include <memory>

#include "plugin/HostOptions.h"
#include "plugin/ModeReadiness.h"
#include "plugin/Plugin.h"
#include "plugin/Schema.h"

namespace grouper::host {

// The plug-in named by the options, or the one beside the executable. Throws HostFailure.
std::unique_ptr<Plugin> LoadPlugin(const HostOptions& options);

// The data folder named by the options, or the bundled sample data beside the executable.
std::filesystem::path DataFolder(const HostOptions& options);

// Prepares `plugin` with the data folder of the options and says which modes initialised
// (none when the data did not load); `reason` is what the plug-in said went wrong, "" when
// nothing did. Throws HostFailure only when the folder is missing or not a folder.
ModeReadiness PrepareModes(const Plugin& plugin, const HostOptions& options, std::string& reason);

// PrepareModes for the commands that group: a release that lacks what some modes need
// still groups with the others. Throws HostFailure when no mode initialised, naming why,
// and DamagedData when some did but the load report calls the data damaged, naming each
// file and why, unless the options allow damaged data.
ModeReadiness Prepare(const Plugin& plugin, const HostOptions& options);

// The failure of a preparation whose data loaded but is damaged, which no caller goes on
// past, unlike modes that did not initialise.
class DamagedData : public HostFailure {
 public:
  using HostFailure::HostFailure;
};

// Throws DamagedData when the data `plugin` last prepared with is damaged and the options
// do not allow that; `folder` is the data folder, for the message.
void RefuseDamagedData(const Plugin& plugin, const HostOptions& options,
                       const std::filesystem::path& folder);

// The schema of the prepared plug-in. Throws HostFailure when it is not readable.
Schema ReadSchema(const Plugin& plugin);

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_HOSTSETUP_H_
