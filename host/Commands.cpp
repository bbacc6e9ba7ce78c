/*
 * Carries out the subcommands that describe the plug-in, check its reference data and write its
 * schema. Each loads the plug-in first, and those that need reference data prepare it before
 * asking for more. Results go to standard output or a named file, and failures mostly travel to
 * the caller as exceptions.
 */
#include "Commands.h"

#include <fstream>
#include <iostream>

#include "HostSetup.h"

namespace grouper::host {

// Does not prepare the plug-in, so it works without any reference data.
int ShowInfo(const HostOptions& options) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  std::cout << "Name:            " << plugin->Name() << "\n"
            << "Description:     " << plugin->Description() << "\n"
            << "Protocol format: " << plugin->ProtocolFormat() << "\n"
            << "Version:         " << plugin->VersionMajor() << "." << plugin->VersionMinor()
            << "\n"
            << "Interface:       " << plugin->InterfaceVersion() << "\n"
            << "Library:         " << plugin->path().string() << "\n";
  return kExitSuccess;
}

int CheckData(const HostOptions& options) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  // Only a failure to prepare counts as a failed check with its own status; a plug-in that cannot
  // be loaded still throws.
  try {
    Prepare(*plugin, options);
  } catch (const HostFailure& failure) {
    std::cerr << "grouper: " << failure.what() << "\n";
    return kExitIncomplete;
  }
  const Schema schema = ReadSchema(*plugin);
  std::cout << "Plug-in:        " << plugin->Name() << " " << plugin->VersionMajor() << "."
            << plugin->VersionMinor() << " (" << plugin->path().string() << ")\n"
            << "Reference data: loaded from " << WithTrailingSeparator(DataFolder(options)) << "\n"
            << "Modes:          " << schema.ModeNames() << " initialised\n";
  return kExitSuccess;
}

int WriteSchema(const HostOptions& options, const std::string& output) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  Prepare(*plugin, options);
  const std::string schema = plugin->Schema();
  // Tested before the file is opened, so that a missing schema does not empty an existing file.
  if (schema.empty()) throw HostFailure("the plug-in gave no schema document");
  if (output.empty() || output == "-") {
    std::cout << schema << "\n" << std::flush;
    if (!std::cout) throw HostFailure("could not write the schema to standard output");
    return kExitSuccess;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << schema << "\n";
  // Closing writes out what is still buffered, so the test below also catches a disk that fills up
  // at the end.
  file.close();
  if (!file) throw HostFailure("could not write the schema to " + output);
  return kExitSuccess;
}

}  // namespace grouper::host
