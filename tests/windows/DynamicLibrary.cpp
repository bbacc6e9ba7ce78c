/*
 * Wraps the system's library loader behind four functions that trade in plain `void*` handles,
 * with one implementation for Win32 and one for the dlopen family, chosen at compile time.
 */
#include "DynamicLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace grouper::windows {

#if defined(_WIN32)

void* OpenLibrary(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    error = "cannot load " + path + " (system error " + std::to_string(GetLastError()) + ")";
  }
  return reinterpret_cast<void*>(module);
}

void CloseLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

bool IsLibraryLoaded(const std::string& fileName) {
  return GetModuleHandleA(fileName.c_str()) != nullptr;
}

#else

void* OpenLibrary(const std::string& path, std::string& error) {
  // RTLD_NOW resolves undefined symbols here, so a missing one fails the load and not a later
  // call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = "cannot load " + path + ": " + dlerror();
  return handle;
}

void CloseLibrary(void* handle) { dlclose(handle); }

void* FindSymbol(void* handle, const char* name) { return dlsym(handle, name); }

bool IsLibraryLoaded(const std::string& fileName) {
  // RTLD_NOLOAD loads nothing, but a hit still adds a reference, which the dlclose below gives
  // back.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

#endif

}  // namespace grouper::windows
