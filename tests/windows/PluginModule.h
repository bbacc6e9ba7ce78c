// The built plug-in loaded at run time by path (LoadLibrary on Windows, dlopen elsewhere),
// with its exports looked up by their undecorated names and typed with the plug-in's own
// calling convention. Used by the Windows checks, by the comparison harness and, through
// PluginLibrary, by the Linux test suites.
#ifndef GROUPER_TESTS_WINDOWS_PLUGINMODULE_H_
#define GROUPER_TESTS_WINDOWS_PLUGINMODULE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/PluginExports.h"

namespace grouper::windows {

// The export names that a host looks up, in the order of the plug-in's interface.
inline constexpr const char* kExportNames[] = {"Info",
                                               "GetVersion",
                                               "GetPlugin",
                                               "CS_PluginName",
                                               "CS_ProtocolFormat",
                                               "CS_Description",
                                               "CS_VersionMjr",
                                               "CS_VersionMnr",
                                               "CS_Prepare",
                                               "CS_GetSchema",
                                               "CS_Process",
                                               "CS_LastPrepareError",
                                               "CS_LastPrepareReport"};

// Calls `call(buffer, size)` with the smallest buffer CS_Process accepts and, when the
// count says the answer was cut, once more with count + 2 bytes, which hold the whole
// answer and show it complete (count + 1 bytes would hold it too, but with a count equal
// to the size). Returns the answer without the NUL, or "" when the count is 0 or the
// repeat was cut as well.
template <typename Call>
std::string WholeAnswer(Call call) {
  std::vector<char> buffer(256);
  uint32_t count = call(buffer.data(), static_cast<uint32_t>(buffer.size()));
  if (count >= buffer.size() && count <= UINT32_MAX - 2) {
    buffer.resize(static_cast<std::size_t>(count) + 2);
    count = call(buffer.data(), static_cast<uint32_t>(buffer.size()));
  }
  if (count == 0 || count >= buffer.size()) return std::string();
  return std::string(buffer.data(), count - 1);
}

// The signature of CS_ProcessBatch, an export that hosts look up when they group batches.
using ProcessBatchFn = uint32_t(GROUPER_CALL*)(const char* requests, uint32_t length,
                                               int32_t threads, char* buffer, uint32_t size);

// What CS_ProcessBatch answers to `requests` on `threads` threads: the call made with a
// buffer of `first` bytes and, when the count says the answers were cut, once more with
// count + 1 bytes. The answers are split at their NULs; `count` receives the last count.
// A count of 0 gives no answers; answers cut twice give none either, with that count.
std::vector<std::string> BatchAnswers(ProcessBatchFn batch, const std::string& requests,
                                      int32_t threads, uint32_t& count, uint32_t first = 256);

class PluginModule {
 public:
  using InfoFn = PluginInfo*(GROUPER_CALL*)(PluginInfo*);
  using IntFn = int32_t(GROUPER_CALL*)();
  using TextFn = const char*(GROUPER_CALL*)();
  using GetPluginFn = IProcessor*(GROUPER_CALL*)();
  using PrepareFn = bool(GROUPER_CALL*)(const char*);
  using GetSchemaFn = uint32_t(GROUPER_CALL*)(char*, uint32_t);
  using ProcessFn = uint32_t(GROUPER_CALL*)(int32_t, const char*, char*, uint32_t);

  // Loads the library at `path` and binds every export. Returns null and sets `error` to
  // a sentence naming the library or the missing export when that fails.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);
  // Unloads the library.
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // The export of that name, or null when the library has none.
  void* Symbol(const char* name) const;

  // The whole answer of CS_Process / CS_GetSchema, repeating the call once with a buffer
  // of count + 2 bytes when the count says the answer was cut.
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
  TextFn lastPrepareReport = nullptr;

 protected:
  PluginModule() = default;
  // Loads the library at `path` and binds every export; false with `error` set when that
  // fails, leaving the exports not bound so far null.
  bool Open(const std::string& path, std::string& error);

 private:
  bool BindAll(std::string& error);

  void* handle_ = nullptr;  // the system's handle of the loaded library; released on destruction
};

}  // namespace grouper::windows

#endif  // GROUPER_TESTS_WINDOWS_PLUGINMODULE_H_
