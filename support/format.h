/* Formatted output into buffers, to file channels and to the host console.
** One engine scans the format and hands each conversion, with its argument,
** to the C library's formatter. */
#ifndef TESSIVAR_SUPPORT_FORMAT_H
#define TESSIVAR_SUPPORT_FORMAT_H

#include "support/channels.h"

/* Unbounded: only where the caller's buffer provably fits the result.
** Gives the characters written, not counting the terminator. */
int formatString(char* destination, const char* format, ...);

/* Bounded: never writes more than size bytes, always writes the terminator
** (size >= 1), and gives the length the whole result would have had, so a
** result >= size tells the caller the text was cut. */
int formatStringBounded(char* destination, int size, const char* format, ...);

/* To a channel, or to the host console when channel is NULL. */
int printFormatted(FileChannel* channel, const char* format, ...);

/* One text to the host's console window (cut to pieces by the caller); the
** text is dropped when there is no console.  NULL does nothing. */
void consoleWrite(const char* text);

/* Tests: forget the console window, as at load. */
void forgetConsoleWindow(void);

#endif
