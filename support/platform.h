/* The platform seam: every call the module makes outside itself, other than
** the host's request callback.
**
** On Windows these come from <windows.h> and from the host's file-service
** library FMDBMS32.dll.  Natively they are declared here with C linkage and
** are not defined in the module: the process that loads the module supplies
** them, as Windows and the host do for the DLL (the simulated host does so for
** the tests and the command-line host).  Paths stay in the Windows form.
*/
#ifndef TESSIVAR_SUPPORT_PLATFORM_H
#define TESSIVAR_SUPPORT_PLATFORM_H

#include <stdint.h>

/* The calling convention the host's request callback and the file-service
** functions are declared with.  The host calls our entry points __stdcall,
** and its file service is a Win32 DLL of the same family, so __stdcall is the
** declared guess.  Nothing the host publishes confirms it, so on the 32-bit
** target the calls themselves do not rely on it: they go through callForeign
** (support/foreign_call.h), which is right under stdcall and cdecl alike. */
#if defined(_WIN32)
#define HOSTCALL __stdcall
#else
#define HOSTCALL
#endif

#if defined(_WIN32)

#include <windows.h>

#include "support/foreign_call.h"

#if defined(TESSIVAR_FOREIGN_CALL)

/* The file service's functions as its import library names them.  Only
** their addresses are taken: the functions below call them through
** callForeign, which does not depend on the callee's convention. */
extern "C" {
void importedCreateApiSession(void)  __asm__("_FilterCreateApiSession@0");
void importedDestroySession(void)    __asm__("_FilterDestroySession@4");
void importedQueryId(void)           __asm__("_FilterQueryIdFunc@12");
void importedQueryIdOffset(void)     __asm__("_FilterQueryIdOffsetFunc@8");
void importedQueryIdSize(void)       __asm__("_FilterQueryIdSizeFunc@8");
void importedSetIdOffset(void)       __asm__("_FilterSetIdOffsetFunc@12");
void importedWriter(void)            __asm__("_FilterWriterFunc@24");
void importedReleaseId(void)         __asm__("_FilterReleaseIdFunc@8");
}

static inline intptr_t FilterCreateApiSession(void)
{
    return callForeign((const void*)&importedCreateApiSession, nullptr, 0);
}
static inline int FilterDestroySession(intptr_t session)
{
    const intptr_t words[] = {session};
    return (int)callForeign((const void*)&importedDestroySession, words, 1);
}
static inline uint16_t FilterQueryIdFunc(intptr_t session, const char* path, uint16_t flag)
{
    const intptr_t words[] = {session, (intptr_t)path, flag};
    return (uint16_t)callForeign((const void*)&importedQueryId, words, 3);
}
static inline int32_t FilterQueryIdOffsetFunc(intptr_t session, uint16_t id)
{
    const intptr_t words[] = {session, id};
    return (int32_t)callForeign((const void*)&importedQueryIdOffset, words, 2);
}
static inline int32_t FilterQueryIdSizeFunc(intptr_t session, uint16_t id)
{
    const intptr_t words[] = {session, id};
    return (int32_t)callForeign((const void*)&importedQueryIdSize, words, 2);
}
static inline int32_t FilterSetIdOffsetFunc(intptr_t session, uint16_t id, int32_t offset)
{
    const intptr_t words[] = {session, id, offset};
    return (int32_t)callForeign((const void*)&importedSetIdOffset, words, 3);
}
static inline int32_t FilterWriterFunc(intptr_t session, uint16_t id, const void* data,
                                       int32_t offset, int32_t length, int32_t zero)
{
    const intptr_t words[] = {session, id, (intptr_t)data, offset, length, zero};
    return (int32_t)callForeign((const void*)&importedWriter, words, 6);
}
static inline int32_t FilterReleaseIdFunc(intptr_t session, uint16_t id)
{
    const intptr_t words[] = {session, id};
    return (int32_t)callForeign((const void*)&importedReleaseId, words, 2);
}

#else

extern "C" {
intptr_t HOSTCALL FilterCreateApiSession(void);
int      HOSTCALL FilterDestroySession(intptr_t session);
uint16_t HOSTCALL FilterQueryIdFunc(intptr_t session, const char* path, uint16_t flag);
int32_t  HOSTCALL FilterQueryIdOffsetFunc(intptr_t session, uint16_t id);
int32_t  HOSTCALL FilterQueryIdSizeFunc(intptr_t session, uint16_t id);
int32_t  HOSTCALL FilterSetIdOffsetFunc(intptr_t session, uint16_t id, int32_t offset);
int32_t  HOSTCALL FilterWriterFunc(intptr_t session, uint16_t id, const void* data,
                                   int32_t offset, int32_t length, int32_t zero);
int32_t  HOSTCALL FilterReleaseIdFunc(intptr_t session, uint16_t id);
}

#endif

#else

typedef void*     HWND;
typedef uint32_t  DWORD;
typedef int32_t   HFILE;
typedef intptr_t  LPARAM;
typedef uintptr_t WPARAM;
typedef intptr_t  LRESULT;

#define HFILE_ERROR ((HFILE)-1)

extern "C" {
DWORD    GetVersion(void);
unsigned SetHandleCount(unsigned count);
void     RaiseException(DWORD code, DWORD flags, DWORD argCount, const uintptr_t* args);
HFILE    _lcreat(const char* path, int attribute);
HFILE    _lclose(HFILE file);
DWORD    GetCurrentDirectoryA(DWORD size, char* buffer);
DWORD    GetFullPathNameA(const char* name, DWORD size, char* buffer, char** filePart);
unsigned GetDriveTypeA(const char* root);
HWND     FindWindowA(const char* className, const char* windowName);
LRESULT  SendMessageA(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
intptr_t FilterCreateApiSession(void);
int      FilterDestroySession(intptr_t session);
uint16_t FilterQueryIdFunc(intptr_t session, const char* path, uint16_t flag);
int32_t  FilterQueryIdOffsetFunc(intptr_t session, uint16_t id);
int32_t  FilterQueryIdSizeFunc(intptr_t session, uint16_t id);
int32_t  FilterSetIdOffsetFunc(intptr_t session, uint16_t id, int32_t offset);
int32_t  FilterWriterFunc(intptr_t session, uint16_t id, const void* data,
                          int32_t offset, int32_t length, int32_t zero);
int32_t  FilterReleaseIdFunc(intptr_t session, uint16_t id);
}

#endif

#endif
