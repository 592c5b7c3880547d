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

/* The calling convention of the host's request callback and of the
** file-service functions.  The host calls our entry points __stdcall, and its
** file service is a Win32 DLL of the same family, so both are taken to be
** __stdcall as well.  This is the one place that says so. */
#if defined(_WIN32)
#define HOSTCALL __stdcall
#else
#define HOSTCALL
#endif

#if defined(_WIN32)

#include <windows.h>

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
