/* Text to the host's console window.
**
** The host's console is a window of class "MakerConsClass" that takes message
** 1025 with the address of a NUL-terminated text as its second parameter.  It
** runs in the host's process, so it reads the text from our buffer during the
** call, and answers 1 when it has taken it.
**
** State owned here: consoleWindow, empty at load, filled by the first console
** output and replaced whenever a send is not answered with 1 (a console that
** was closed and opened again is found again that way).
*/
#include "support/format.h"

#include "support/platform.h"

static HWND consoleWindow = nullptr;   /* the host's console, or none found yet */

enum { consoleTextMessage = 1025 };

static HWND findConsoleWindow(void)
{
    return FindWindowA("MakerConsClass", nullptr);
}

/* Sends text to the console.  A send not answered with 1 makes one more
** lookup and one more send of the same text; the second answer is not
** examined.  Without a console the text is dropped, and the next call looks
** again.  NULL text: nothing happens. */
void consoleWrite(const char* text)
{
    if (text == nullptr) return;
    if (consoleWindow == nullptr) consoleWindow = findConsoleWindow();
    if (consoleWindow == nullptr) return;
    if (SendMessageA(consoleWindow, consoleTextMessage, 0, (LPARAM)text) != 1) {
        consoleWindow = findConsoleWindow();
        if (consoleWindow != nullptr)
            SendMessageA(consoleWindow, consoleTextMessage, 0, (LPARAM)text);
    }
}

void forgetConsoleWindow(void)
{
    consoleWindow = nullptr;
}
