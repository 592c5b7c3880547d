// Steering of the FMDBMS32.dll stand-in, for the tests.  The test host finds
// these by name with GetProcAddress on the loaded stand-in (standin.cpp of
// the test host wraps them).
#ifndef TESSIVAR_WINE_FMDBMS32_STANDIN_H
#define TESSIVAR_WINE_FMDBMS32_STANDIN_H

extern "C" {
void        StandInReset(void);                 // no sessions, no files, empty log
void        StandInRefuseSessions(int refuse);  // FilterCreateApiSession gives 0
void        StandInFailCall(const char* function, int nth);  // its nth call from now fails
int         StandInReturnAsCdecl(int asCdecl);   // 32-bit only: 1 when it took effect
int         StandInLogCount(void);
const char* StandInLogLine(int index);          // "FilterQueryIdFunc(C:\x, 0) = 3"
int         StandInSessionsCreated(void);
int         StandInSessionsDestroyed(void);
int         StandInSessionsOpen(void);
}

#endif
