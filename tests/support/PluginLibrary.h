// Loads the built plug-in with dlopen and looks its exports up by name, the way a host
// does; helpers for calling them with a buffer that grows until the answer fits.
#ifndef GROUPER_TESTS_SUPPORT_PLUGINLIBRARY_H_
#define GROUPER_TESTS_SUPPORT_PLUGINLIBRARY_H_

#include <cstdint>
#include <string>

#include "plugin/PluginExports.h"

namespace grouper::testing {

class PluginLibrary {
 public:
  using InfoFn = PluginInfo* (*)(PluginInfo*);
  using IntFn = int32_t (*)();
  using TextFn = const char* (*)();
  using GetPluginFn = IProcessor* (*)();
  using PrepareFn = bool (*)(const char*);
  using GetSchemaFn = uint32_t (*)(char*, uint32_t);
  using ProcessFn = uint32_t (*)(int32_t, const char*, char*, uint32_t);

  // Loads GROUPER_PLUGIN_PATH; fails the current test (and leaves the functions null) when
  // the library or an export is missing.
  PluginLibrary();
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Looks up an export by name; null when it is missing.
  void* Symbol(const char* name) const;

  // The whole answer of CS_Process / CS_GetSchema, repeating the call with a larger buffer
  // when the count says it was cut.
  std::string Process(const std::string& request) const;
  std::string Schema() const;

  InfoFn info = nullptr;
  IntFn getVersion = nullptr;
  GetPluginFn getPlugin = nullptr;
  TextFn pluginName = nullptr;
  TextFn protocolFormat = nullptr;
  TextFn description = nullptr;
  IntFn versionMjr = nullptr;
  IntFn versionMnr = nullptr;
  PrepareFn prepare = nullptr;
  GetSchemaFn getSchema = nullptr;
  ProcessFn process = nullptr;
  TextFn lastPrepareError = nullptr;

 private:
  void* handle_ = nullptr;  // from dlopen; closed on destruction
};

// The folder of the enciphered sample data in the build tree, with its trailing separator.
std::string SampleDataFolder();

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_PLUGINLIBRARY_H_
