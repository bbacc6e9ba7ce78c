/*
 * Turns a library path into an object whose typed function pointers call the plug-in directly, and
 * collects answers of unknown length through buffers that grow once. Load opens the library and
 * binds the exports one by one; the object owns the handle, so the pointers are good only while it
 * lives. BatchAnswers stands apart from the class and takes its export as an argument.
 */
#include "PluginModule.h"

#include <string_view>

#include "DynamicLibrary.h"

namespace grouper::windows {
namespace {

template <typename Fn>
bool Bind(const PluginModule& module, Fn& target, const char* name, std::string& error) {
  target = reinterpret_cast<Fn>(module.Symbol(name));
  if (target == nullptr) error = std::string("the plug-in does not export ") + name;
  return target != nullptr;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
  std::unique_ptr<PluginModule> module(new PluginModule());
  // On failure the destructor of `module` closes whatever Open had already loaded, because the
  // handle is stored before binding starts.
  if (!module->Open(path, error)) return nullptr;
  return module;
}

bool PluginModule::Open(const std::string& path, std::string& error) {
  handle_ = OpenLibrary(path, error);
  return handle_ != nullptr && BindAll(error);
}

bool PluginModule::BindAll(std::string& error) {
  // The chain stops at the first missing export, so `error` names that one and the later pointers
  // stay null.
  return Bind(*this, info, "Info", error) && Bind(*this, getVersion, "GetVersion", error) &&
         Bind(*this, getPlugin, "GetPlugin", error) &&
         Bind(*this, pluginName, "CS_PluginName", error) &&
         Bind(*this, protocolFormat, "CS_ProtocolFormat", error) &&
         Bind(*this, description, "CS_Description", error) &&
         Bind(*this, versionMjr, "CS_VersionMjr", error) &&
         Bind(*this, versionMnr, "CS_VersionMnr", error) &&
         Bind(*this, prepare, "CS_Prepare", error) &&
         Bind(*this, getSchema, "CS_GetSchema", error) &&
         Bind(*this, process, "CS_Process", error) &&
         Bind(*this, lastPrepareError, "CS_LastPrepareError", error) &&
         Bind(*this, lastPrepareReport, "CS_LastPrepareReport", error);
}

PluginModule::~PluginModule() {
  if (handle_ != nullptr) CloseLibrary(handle_);
}

void* PluginModule::Symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : FindSymbol(handle_, name);
}

std::string PluginModule::Process(const std::string& request) const {
  return WholeAnswer(
      [&](char* buffer, uint32_t size) { return process(0, request.c_str(), buffer, size); });
}

std::string PluginModule::Schema() const {
  return WholeAnswer([&](char* buffer, uint32_t size) { return getSchema(buffer, size); });
}

std::vector<std::string> BatchAnswers(ProcessBatchFn batch, const std::string& requests,
                                      int32_t threads, uint32_t& count, uint32_t first) {
  const auto length = static_cast<uint32_t>(requests.size());
  std::vector<char> buffer(first);
  count = batch(requests.data(), length, threads, buffer.data(), first);
  // With `first` 256 and a count of 300, the second call gets 301 bytes, and 300 then passes the
  // check below. UINT32_MAX is left out because count + 1 would not fit the size argument.
  if (count >= buffer.size() && count < UINT32_MAX) {
    buffer.resize(static_cast<std::size_t>(count) + 1);
    count = batch(requests.data(), length, threads, buffer.data(),
                  static_cast<uint32_t>(buffer.size()));
  }
  std::vector<std::string> answers;
  if (count == 0 || count >= buffer.size()) return answers;
  // For the six bytes "ab", NUL, "cd", NUL, `at` goes 0, 3, 6 and yields "ab" and "cd"; two NULs
  // in a row yield an empty answer, which keeps later answers in position.
  for (std::size_t at = 0; at < count;) {
    const std::size_t nul = std::string_view(buffer.data(), count).find('\0', at);
    if (nul == std::string_view::npos) {  // not an answer of the contract: shown as it is
      answers.emplace_back(buffer.data() + at, count - at);
      break;
    }
    answers.emplace_back(buffer.data() + at, nul - at);
    at = nul + 1;
  }
  return answers;
}

}  // namespace grouper::windows
