/*
 * Implements the subcommands that describe the plug-in, check its reference data and write its
 * schema. Each loads the plug-in for itself and writes results to standard output, or to a named
 * file for the schema. CheckData prepares the modes, reads the load report and prints both,
 * sending problems to stderr and turning them into kExitIncomplete. WriteSchema instead throws
 * HostFailure when there is no schema or it cannot be written.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/DataReport.h"
#include "plugin/HostSetup.h"

namespace grouper::host {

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

namespace {

constexpr std::string_view kValueColumn = "                ";  // under the values of `check`

// The plug-in's load report, or nothing when it has none or it cannot be read (said on
// stderr).
std::optional<DataReport> ReadDataReport(const Plugin& plugin) {
  const std::string json = plugin.PrepareReport();
  if (json.empty()) return std::nullopt;
  std::string error;
  std::optional<DataReport> report = DataReport::Parse(json, error);
  if (!report) std::cerr << "grouper: " << error << "\n";
  return report;
}

void WriteDataFiles(const std::optional<DataReport>& report) {
  if (!report) return;
  for (const std::string& file : report->files) std::cout << kValueColumn << file << "\n";
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  // The separator goes before each text but the first, so "a" and "b" give "a; b".
  for (const std::string& text : texts) joined += (joined.empty() ? "" : "; ") + text;
  return joined;
}

// The line that says where the data came from and whether it is sound.
void WriteDataLine(const std::string& folder, const std::optional<DataReport>& report,
                   bool loaded) {
  std::cout << "Reference data: " << (loaded ? "loaded from " : "did not load from ") << folder
            << (loaded && report && report->damaged ? ", damaged" : "") << "\n";
  WriteDataFiles(report);
}

// One line per mode: "APC  initialised", "ACC  not initialised: no validation list ...".
void WriteModeLines(const ModeReadiness& readiness) {
  std::string_view label = "Modes:          ";
  for (const ModeState& mode : readiness.modes()) {
    std::string name = mode.name;
    // Pads to at least five columns and leaves at least one space: "APC" becomes five wide, and a
    // six-letter name seven.
    name.resize(std::max<std::size_t>(name.size() + 1, 5), ' ');
    std::cout << label << name
              << (mode.initialised ? "initialised" : "not initialised: " + mode.reason) << "\n";
    // Only the first mode carries the label; the rest are indented to line up below it.
    label = kValueColumn;
  }
}

}  // namespace

int CheckData(const HostOptions& options) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  const std::string folder = WithTrailingSeparator(DataFolder(options));
  std::string reason;
  const ModeReadiness readiness = PrepareModes(*plugin, options, reason);
  // Read before the first exit because the failure path prints from it too.
  const std::optional<DataReport> report = ReadDataReport(*plugin);
  // No modes at all is treated as data that did not load. The data line is then printed only if
  // the report names files, and it takes its wording from the report's own loaded flag.
  if (readiness.modes().empty()) {
    if (report && !report->files.empty()) WriteDataLine(folder, report, report->loaded);
    std::cerr << "grouper: the reference data in " << folder << " did not load: " << reason << "\n";
    return kExitIncomplete;
  }
  std::cout << "Plug-in:        " << plugin->Name() << " " << plugin->VersionMajor() << "."
            << plugin->VersionMinor() << " (" << plugin->path().string() << ")\n";
  WriteDataLine(folder, report, true);
  WriteModeLines(readiness);
  if (!readiness.AnyInitialised()) {
    std::cerr << "grouper: no grouping mode initialised with the reference data in " << folder
              << ": " << reason << "\n";
    return kExitIncomplete;
  }
  // From here problems add up instead of ending the check: unavailable modes and damaged data are
  // both reported, and either one makes the status kExitIncomplete.
  int status = kExitSuccess;
  if (!readiness.AllInitialised()) {
    std::cerr << "grouper: " << readiness.UnavailableNotice() << "\n";
    status = kExitIncomplete;
  }
  // The plug-in prepares on such data, as it must, but it would group with what is left.
  if (report && report->damaged) {
    std::cerr << "grouper: the reference data in " << folder
              << " is damaged: " << Joined(report->defects) << "\n";
    status = kExitIncomplete;
  }
  return status;
}

int WriteSchema(const HostOptions& options, const std::string& output) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  Prepare(*plugin, options);
  const std::string schema = plugin->Schema();
  if (schema.empty()) throw HostFailure("the plug-in gave no schema document");
  if (output.empty() || output == "-") {
    // Flushed before the test below, so that a failure in writing buffered text is seen.
    std::cout << schema << "\n" << std::flush;
    if (!std::cout) throw HostFailure("could not write the schema to standard output");
    return kExitSuccess;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << schema << "\n";
  // Closing writes out what is still buffered and sets the fail state on error, so the test has to
  // follow it. A file that failed to open is caught by the same test.
  file.close();
  if (!file) throw HostFailure("could not write the schema to " + output);
  return kExitSuccess;
}

}  // namespace grouper::host
