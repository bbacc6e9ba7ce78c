// The grouping plug-in as the host sees it: a library loaded by path whose exports are
// looked up by name, with calls that grow the answer buffer when an answer was cut.
#ifndef GROUPER_HOST_PLUGIN_PLUGIN_H_
#define GROUPER_HOST_PLUGIN_PLUGIN_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/Platform.h"
#include "plugin/PluginExports.h"

namespace grouper::host {

class Plugin {
 public:
  // Loads the library at `path` and finds every export the host calls. Returns null and
  // sets `error` to one sentence when the file is missing, cannot be loaded or lacks an
  // export.
  static std::unique_ptr<Plugin> Load(const std::filesystem::path& path, std::string& error);

  // Loads a private copy of the library at `path`: the file copied into a fresh temporary
  // folder and loaded from there, so that the system maps it as a library of its own with
  // its own prepared data, beside any other load of the same file in this process. The copy
  // is removed as soon as the system lets it go (at once on Linux, where the mapping stays,
  // else when this object is destroyed). Fails as Load does, or when the copy cannot be made.
  static std::unique_ptr<Plugin> LoadPrivateCopy(const std::filesystem::path& path,
                                                 std::string& error);

  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string Name() const { return Text(name_); }
  std::string Description() const { return Text(description_); }
  std::string ProtocolFormat() const { return Text(protocolFormat_); }
  int32_t VersionMajor() const { return versionMajor_(); }
  int32_t VersionMinor() const { return versionMinor_(); }
  int32_t InterfaceVersion() const { return interfaceVersion_(); }

  // Loads the reference data of `folder`, adding the trailing path separator that the
  // plug-in expects when it is missing. On failure sets `reason` to what the plug-in says
  // went wrong. REQUIRES: no other call of this plug-in overlaps it.
  bool Prepare(const std::filesystem::path& folder, std::string& reason) const;

  // What Reload did with a folder.
  enum class ReloadOutcome {
    kUnsupported,  // the plug-in cannot replace its data while it groups (no CS_Reload)
    kReloaded,     // the folder's data is in use
    kRefused,      // the data in use stays
  };

  // Prepares the reference data of `folder` (with its trailing separator added as Prepare
  // adds it) beside the data in use and puts it in use only when it prepared and, unless
  // `acceptDamaged`, is not damaged. On kRefused sets `reason` to what the plug-in says
  // went wrong, "" when it says nothing. Calls of other exports may overlap it.
  ReloadOutcome Reload(const std::filesystem::path& folder, bool acceptDamaged,
                       std::string& reason) const;

  // The plug-in's JSON report of what the last Prepare found in each data file; "" when
  // the plug-in has no such export.
  std::string PrepareReport() const;

  // The whole schema document.
  std::string Schema() const;

  // Groups one request and returns the whole answer, which lives in `buffer` (the
  // caller's scratch space, grown as needed) until the next call with it. Returns an
  // empty view when the plug-in gave no complete answer. Safe to call from several
  // threads at once, each with its own buffer.
  std::string_view Process(const char* request, std::vector<char>& buffer) const;

  // The export `name` of the library, for the optional extensions; null when it lacks it.
  ExportedFunction FindExport(const char* name) const { return library_->Find(name); }

 private:
  using TextFn = decltype(&CS_PluginName);
  using NumberFn = decltype(&CS_VersionMjr);
  using PrepareFn = decltype(&CS_Prepare);
  using SchemaFn = decltype(&CS_GetSchema);
  using ProcessFn = decltype(&CS_Process);
  using ReloadFn = decltype(&CS_Reload);

  // The text an export returns; "" for none.
  static std::string Text(TextFn export_) {
    const char* text = export_();
    return text != nullptr ? text : "";
  }

  Plugin(std::filesystem::path path, std::unique_ptr<SharedLibrary> library)
      : path_(std::move(path)), library_(std::move(library)) {}

  std::filesystem::path path_;              // where the library was loaded from
  std::filesystem::path copyFolder_;        // the folder of a private copy; "" for none
  std::unique_ptr<SharedLibrary> library_;  // owned; the exports below point into it
  TextFn name_ = nullptr;
  TextFn description_ = nullptr;
  TextFn protocolFormat_ = nullptr;
  NumberFn versionMajor_ = nullptr;
  NumberFn versionMinor_ = nullptr;
  NumberFn interfaceVersion_ = nullptr;
  PrepareFn prepare_ = nullptr;
  SchemaFn schema_ = nullptr;
  ProcessFn process_ = nullptr;
  TextFn lastPrepareError_ = nullptr;   // optional: older builds of the plug-in lack it
  TextFn lastPrepareReport_ = nullptr;  // optional likewise
  ReloadFn reload_ = nullptr;           // optional likewise
};

// `folder` as the plug-in wants it: ending with a path separator.
std::string WithTrailingSeparator(const std::filesystem::path& folder);

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_PLUGIN_H_
