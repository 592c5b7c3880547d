/* Simulated platform: the host's console window.  It records every message
** it is sent, can be absent, and can refuse sends (answer other than 1), after
** which it may come back as a new window. */
#ifndef TESSIVAR_HOSTSIM_SIM_CONSOLE_H
#define TESSIVAR_HOSTSIM_SIM_CONSOLE_H

#include <string>
#include <vector>

#include "support/platform.h"

/* One SendMessageA call, whatever window it named. */
struct SimConsoleMessage {
    HWND        window;    /* the handle the module sent to */
    unsigned    message;
    WPARAM      wParam;
    LPARAM      lParam;
    std::string text;      /* the NUL-terminated text at lParam (message 1025) */
    LRESULT     answer;    /* what the call returned */
};

struct SimConsole {
    int      present;            /* a console window exists */
    HWND     window;             /* its handle; changes when it is reopened */
    int      lookups;            /* FindWindowA calls, for any class */
    std::vector<std::string> lookupClasses;   /* class name of each lookup */
    int      refuseSends;        /* the next N sends to the window answer refusalAnswer */
    LRESULT  refusalAnswer;      /* 0 unless a test sets it */
    int      reopenAfterRefusal; /* a refused send also closes the window and opens a new one */
    int      echoToStderr;       /* copy taken text to stderr (for death tests) */
    std::vector<SimConsoleMessage> messages;   /* every send, taken or not */
    std::vector<std::string>       pieces;     /* the texts the window took, in order */
};

extern SimConsole simConsole;

/* A console window is present with a fresh handle; nothing recorded. */
void resetSimConsole(void);
/* Everything the window took, as one text. */
std::string simConsoleText(void);
/* The console window is closed and opened again under a new handle. */
void reopenSimConsole(void);

#endif
