/*
 * Gets the plug-in, its reference data and its schema ready for a run, turning each failure
 * handled here into a thrown HostFailure, so no caller receives a null plug-in or an unparsed
 * schema. LoadPlugin comes first, because Prepare and ReadSchema work on the plug-in it returns.
 */
#include "HostSetup.h"

#include <system_error>

#include "Platform.h"

namespace grouper::host {

std::unique_ptr<Plugin> LoadPlugin(const HostOptions& options) {
  const std::filesystem::path path = options.plugin.empty()
                                         ? ExecutableDirectory() / PluginFileName()
                                         : std::filesystem::path(options.plugin);
  std::string error;
  std::unique_ptr<Plugin> plugin = Plugin::Load(path, error);
  if (plugin == nullptr) {
    // The hint is added only when the default path was tried; whoever named a path already knows
    // the option.
    throw HostFailure(error + (options.plugin.empty() ? " (choose one with --plugin)" : ""));
  }
  return plugin;
}

std::filesystem::path DataFolder(const HostOptions& options) {
  if (!options.data.empty()) return options.data;
  return ExecutableDirectory() / "data" / "sample";
}

void Prepare(const Plugin& plugin, const HostOptions& options) {
  const std::filesystem::path folder = DataFolder(options);
  std::error_code failure;
  // The error_code overloads return false instead of throwing filesystem_error, so a failed check
  // also ends in HostFailure.
  if (!std::filesystem::exists(folder, failure)) {
    throw HostFailure("the reference data folder " + folder.string() + " does not exist" +
                      (options.data.empty() ? " (choose one with --data)" : ""));
  }
  if (!std::filesystem::is_directory(folder, failure)) {
    throw HostFailure("the reference data path " + folder.string() + " is not a folder");
  }
  std::string reason;
  if (!plugin.Prepare(folder, reason)) {
    throw HostFailure("the reference data in " + WithTrailingSeparator(folder) +
                      " did not load: " + reason);
  }
}

Schema ReadSchema(const Plugin& plugin) {
  std::string error;
  std::optional<Schema> schema = Schema::Parse(plugin.Schema(), error);
  if (!schema) throw HostFailure(error);
  // `*schema` is not a plain local name, so without the move the Schema would be copied.
  return std::move(*schema);
}

}  // namespace grouper::host
