#include "support/PluginLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

namespace grouper::testing {
namespace {

template <typename Fn>
void Bind(const PluginLibrary& library, Fn& target, const char* name) {
  target = reinterpret_cast<Fn>(library.Symbol(name));
  EXPECT_NE(target, nullptr) << "the plug-in does not export " << name;
}

// Calls `call(buffer, size)` until the count says the whole answer fitted.
template <typename Call>
std::string WholeAnswer(Call call) {
  std::vector<char> buffer(256);
  for (;;) {
    const uint32_t count = call(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (count < buffer.size()) return std::string(buffer.data(), count == 0 ? 0 : count - 1);
    buffer.resize(static_cast<std::size_t>(count) + 1);
  }
}

}  // namespace

PluginLibrary::PluginLibrary() {
  handle_ = dlopen(GROUPER_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    ADD_FAILURE() << "cannot load " << GROUPER_PLUGIN_PATH << ": " << dlerror();
    return;
  }
  Bind(*this, info, "Info");
  Bind(*this, getVersion, "GetVersion");
  Bind(*this, getPlugin, "GetPlugin");
  Bind(*this, pluginName, "CS_PluginName");
  Bind(*this, protocolFormat, "CS_ProtocolFormat");
  Bind(*this, description, "CS_Description");
  Bind(*this, versionMjr, "CS_VersionMjr");
  Bind(*this, versionMnr, "CS_VersionMnr");
  Bind(*this, prepare, "CS_Prepare");
  Bind(*this, getSchema, "CS_GetSchema");
  Bind(*this, process, "CS_Process");
  Bind(*this, lastPrepareError, "CS_LastPrepareError");
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* PluginLibrary::Symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

std::string PluginLibrary::Process(const std::string& request) const {
  return WholeAnswer(
      [&](char* buffer, uint32_t size) { return process(0, request.c_str(), buffer, size); });
}

std::string PluginLibrary::Schema() const {
  return WholeAnswer([&](char* buffer, uint32_t size) { return getSchema(buffer, size); });
}

std::string SampleDataFolder() { return std::string(GROUPER_BINARY_DIR) + "/bin/data/sample/"; }

}  // namespace grouper::testing
