#include "plugin/HostSetup.h"

#include <optional>
#include <system_error>

#include "plugin/DataDamage.h"
#include "plugin/Platform.h"

namespace grouper::host {
namespace {

#ifndef GROUPER_INSTALLED_PLUGIN_DIR
#define GROUPER_INSTALLED_PLUGIN_DIR "../lib"
#endif
#ifndef GROUPER_INSTALLED_SAMPLE_DIR
#define GROUPER_INSTALLED_SAMPLE_DIR "../share/k-7091/data/sample"
#endif

// `beside` (in the build tree, next to the executable) when it exists, else `installed`
// (where the package puts it relative to the executable's folder) when that exists, else
// `beside`, so that a message names the first place looked at.
std::filesystem::path BesideOrInstalled(const std::filesystem::path& beside,
                                        const std::filesystem::path& installed) {
  std::error_code failure;
  if (std::filesystem::exists(beside, failure)) return beside;
  if (std::filesystem::exists(installed, failure)) return installed.lexically_normal();
  return beside;
}

}  // namespace

std::unique_ptr<Plugin> LoadPlugin(const HostOptions& options) {
  const std::filesystem::path here = ExecutableDirectory();
  const std::filesystem::path path =
      options.plugin.empty()
          ? BesideOrInstalled(here / PluginFileName(),
                              here / GROUPER_INSTALLED_PLUGIN_DIR / PluginFileName())
          : std::filesystem::path(options.plugin);
  std::string error;
  std::unique_ptr<Plugin> plugin = Plugin::Load(path, error);
  if (plugin == nullptr) {
    throw HostFailure(error + (options.plugin.empty() ? " (choose one with --plugin)" : ""));
  }
  return plugin;
}

std::filesystem::path DataFolder(const HostOptions& options) {
  if (!options.data.empty()) return options.data;
  const std::filesystem::path here = ExecutableDirectory();
  return BesideOrInstalled(here / "data" / "sample", here / GROUPER_INSTALLED_SAMPLE_DIR);
}

ModeReadiness PrepareModes(const Plugin& plugin, const HostOptions& options, std::string& reason) {
  const std::filesystem::path folder = DataFolder(options);
  std::error_code failure;
  if (!std::filesystem::exists(folder, failure)) {
    throw HostFailure("the reference data folder " + folder.string() + " does not exist" +
                      (options.data.empty() ? " (choose one with --data)" : ""));
  }
  if (!std::filesystem::is_directory(folder, failure)) {
    throw HostFailure("the reference data path " + folder.string() + " is not a folder");
  }
  reason.clear();
  if (plugin.Prepare(folder, reason)) return ModeReadiness::Of(plugin, ReadSchema(plugin), "");
  // Data that did not load leaves no mode in the schema.
  std::string unreadable;
  const std::optional<Schema> schema = Schema::Parse(plugin.Schema(), unreadable);
  return schema ? ModeReadiness::Of(plugin, *schema, reason) : ModeReadiness();
}

ModeReadiness Prepare(const Plugin& plugin, const HostOptions& options) {
  std::string reason;
  ModeReadiness readiness = PrepareModes(plugin, options, reason);
  const std::string folder = WithTrailingSeparator(DataFolder(options));
  if (readiness.AnyInitialised()) {
    // Data that loaded but is damaged groups nothing, whichever modes initialised.
    RefuseDamagedData(plugin, options, folder);
    return readiness;
  }
  if (readiness.modes().empty()) {
    throw HostFailure("the reference data in " + folder + " did not load: " + reason);
  }
  throw HostFailure("no grouping mode initialised with the reference data in " + folder + ": " +
                    reason);
}

// A damaged release may prepare (a file cut short still gives rows), but what it groups
// with is not what was released.
void RefuseDamagedData(const Plugin& plugin, const HostOptions& options,
                       const std::filesystem::path& folder) {
  if (options.allowDamaged) return;
  const std::string damage = DamageOf(plugin.PrepareReport());
  if (damage.empty()) return;
  throw DamagedData("the reference data in " + WithTrailingSeparator(folder) +
                    " is damaged: " + damage + " (--allow-damaged uses it all the same)");
}

Schema ReadSchema(const Plugin& plugin) {
  std::string error;
  std::optional<Schema> schema = Schema::Parse(plugin.Schema(), error);
  if (!schema) throw HostFailure(error);
  return std::move(*schema);
}

}  // namespace grouper::host
