/*
 * Implements one interface twice, and the preprocessor picks the Windows half or the dlopen half.
 * Open creates a SharedLibrary only around a handle that loaded, so Find and the destructor use
 * the handle without a null check. Function pointers from Find become invalid once the library is
 * unloaded, so the SharedLibrary must outlive their use.
 */
#include "plugin/Platform.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <system_error>
#include <vector>

namespace grouper::host {

#if defined(_WIN32)

namespace {

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length == 0 ? "error " + std::to_string(code) : std::string(text, length);
  // FormatMessageA allocated this buffer itself, so it must be released with LocalFree, after the
  // text was copied.
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line break, which would break up a sentence built
  // around them.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path,
                                                   std::string& error) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    error = SystemMessage(GetLastError());
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(module));
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

ExportedFunction SharedLibrary::Find(const char* name) const {
  return reinterpret_cast<ExportedFunction>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::filesystem::path ExecutableDirectory() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::filesystem::current_path();
    // A length equal to the buffer size means the path was cut off, so the buffer doubles, 260 to
    // 520 and so on, until the path fits.
    if (length < name.size()) return std::filesystem::path(name.data()).parent_path();
    name.resize(name.size() * 2);
  }
}

std::string_view PluginFileName() { return "K_7091.dll"; }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

#else

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path,
                                                   std::string& error) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's symbols from resolving those of libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears the error it returns, so it is called once and its result kept.
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown reason";
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

ExportedFunction SharedLibrary::Find(const char* name) const {
  return reinterpret_cast<ExportedFunction>(dlsym(handle_, name));
}

std::filesystem::path ExecutableDirectory() {
  std::error_code failure;
  // The link gives the executable's own path, whatever the current folder is.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return std::filesystem::current_path();
  return self.parent_path();
}

std::string_view PluginFileName() { return "libK_7091.so"; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

#endif

}  // namespace grouper::host
