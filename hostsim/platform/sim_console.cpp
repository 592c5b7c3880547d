/* Simulated platform: the host's console window of class "MakerConsClass".
** It takes message 1025 with the address of a NUL-terminated text in the
** second parameter, reads the text during the call and answers 1. */
#include "hostsim/platform/sim_console.h"

#include <stdio.h>
#include <string.h>

namespace {

const uintptr_t firstHandle = 0xC0A5010;
uintptr_t nextHandle = firstHandle;

HWND newHandle()
{
    return reinterpret_cast<HWND>(nextHandle++);
}

}  // namespace

SimConsole simConsole = {1, reinterpret_cast<HWND>(firstHandle - 1), 0, {}, 0, 0, 0, 0, {}, {}};

void resetSimConsole(void)
{
    simConsole = SimConsole{};
    simConsole.present = 1;
    simConsole.window = newHandle();
}

void reopenSimConsole(void)
{
    simConsole.present = 1;
    simConsole.window = newHandle();
}

std::string simConsoleText(void)
{
    std::string text;
    for (const std::string& piece : simConsole.pieces) text += piece;
    return text;
}

extern "C" HWND FindWindowA(const char* className, const char* windowName)
{
    simConsole.lookups++;
    simConsole.lookupClasses.push_back(className ? className : "(null)");
    if (!simConsole.present || windowName != nullptr) return nullptr;
    if (className == nullptr || strcmp(className, "MakerConsClass") != 0) return nullptr;
    return simConsole.window;
}

/* A handle that is not the open console is no window: Windows answers 0. */
extern "C" LRESULT SendMessageA(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    SimConsoleMessage record{window, message, wParam, lParam, std::string(), 0};
    if (message == 1025 && lParam != 0) record.text = reinterpret_cast<const char*>(lParam);
    int isConsole = simConsole.present && window == simConsole.window;
    if (isConsole && message == 1025 && simConsole.refuseSends > 0) {
        simConsole.refuseSends--;
        record.answer = simConsole.refusalAnswer;
        if (simConsole.reopenAfterRefusal) reopenSimConsole();
    } else if (isConsole && message == 1025 && wParam == 0) {
        record.answer = 1;
        simConsole.pieces.push_back(record.text);
        if (simConsole.echoToStderr) fputs(record.text.c_str(), stderr);
    }
    simConsole.messages.push_back(record);
    return record.answer;
}
