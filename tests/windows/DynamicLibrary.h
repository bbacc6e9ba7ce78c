// The system's run-time loading of a shared library, kept apart from the plug-in's header:
// the plug-in exports a function named GetVersion, like the Win32 API function that
// <windows.h> declares, so the two cannot meet in one translation unit.
#ifndef GROUPER_TESTS_WINDOWS_DYNAMICLIBRARY_H_
#define GROUPER_TESTS_WINDOWS_DYNAMICLIBRARY_H_

#include <string>

namespace grouper::windows {

// Loads the library at `path`; null, with `error` set to a sentence, when it cannot.
void* OpenLibrary(const std::string& path, std::string& error);
// Releases a handle from OpenLibrary.
void CloseLibrary(void* handle);
// The address of the export `name`, or null when the library has none.
void* FindSymbol(void* handle, const char* name);
// True while a library whose file name is `fileName` is loaded into this process.
bool IsLibraryLoaded(const std::string& fileName);

}  // namespace grouper::windows

#endif  // GROUPER_TESTS_WINDOWS_DYNAMICLIBRARY_H_
