// Screenshots of windows, as PNG files.
#ifndef TESSIVAR_WINE_SCREENSHOT_H
#define TESSIVAR_WINE_SCREENSHOT_H

#include <windows.h>

#include <string>

// Saves what the screen shows of the window; gives "" or what went wrong.
std::string saveWindowPng(HWND window, const std::string& file);

#endif
