// The entry point of the Windows model library. The runtime's start-up code
// runs first; the library itself has nothing to set up, and it wants no
// notification of threads starting or ending.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}
