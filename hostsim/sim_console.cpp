/* Simulated platform: the host's console window.  No window yet. */
#include "hostsim/sim_console.h"

#include "support/platform.h"

void resetSimConsole(void) {}

extern "C" HWND FindWindowA(const char*, const char*)
{
    return nullptr;
}

extern "C" LRESULT SendMessageA(HWND, unsigned, WPARAM, LPARAM)
{
    return 0;
}
