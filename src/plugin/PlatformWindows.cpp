// Process attach and detach on Windows. On attach the plug-in asks not to be told of
// thread creation and exit: it keeps nothing per thread, and a host that starts many
// threads should not pay a call into the library for each. Unloading needs nothing here:
// the C runtime's detach handling runs the destructors of the processor and of the static
// tables, in reverse order of construction.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The loader's entry point of the DLL, called by the C runtime's startup code.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
