// What the host needs from the operating system, kept in one place so that the rest of
// the host builds unchanged for Linux and Windows: loading a shared library and finding
// its exports, the folder of the running executable, and whether stderr is a terminal.
#ifndef GROUPER_HOST_PLUGIN_PLATFORM_H_
#define GROUPER_HOST_PLUGIN_PLATFORM_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace grouper::host {

// The type every export is found as; the caller casts it to the export's own type.
using ExportedFunction = void (*)();

// A shared library loaded at run time. Unloaded when destroyed.
class SharedLibrary {
 public:
  // Loads the library at `path`. Returns null and sets `error` to the system's reason
  // when it cannot be loaded.
  static std::unique_ptr<SharedLibrary> Open(const std::filesystem::path& path, std::string& error);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The export of that name, or null when the library has none.
  ExportedFunction Find(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}

  void* handle_;  // the system's handle of the loaded library
};

// The folder that holds the running executable; the current folder when the system
// cannot say.
std::filesystem::path ExecutableDirectory();

// The file name of the plug-in library on this system.
std::string_view PluginFileName();

// True when stderr is an interactive terminal, so that a progress line may overwrite itself.
bool StandardErrorIsTerminal();

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_PLATFORM_H_
