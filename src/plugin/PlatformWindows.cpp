// Process attach on Windows: the plug-in asks not to be told of thread creation and exit.
// Unloading runs the C++ runtime's destructors for the processor and the static tables.
#if defined(_WIN32)
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
