// A stand-in for the host's file-service library FMDBMS32.dll, for the
// Windows test host: the eight functions the module imports, by their plain
// names, over real Windows files.  A session is a number; a file id is a
// 16-bit number naming an open file handle and the id's current offset.
//
// The tests steer it through a few plain exported functions (standin.h): it
// can refuse sessions, fail the n-th call of a chosen function, and on the
// 32-bit target return either as stdcall (removing its arguments, as the
// module's declarations guess) or as cdecl (leaving them to the caller).
// Every call is logged as a line of text.
#include "wine/fmdbms32/standin.h"

#include <windows.h>

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct FileSlot {
    HANDLE  handle = INVALID_HANDLE_VALUE;
    int32_t offset = 0;
};

struct State {
    int refuseSessions = 0;
    intptr_t nextSession = 0x5E55100;
    std::vector<intptr_t> sessions;
    FileSlot files[64];                 // index = file id; 0 is never used
    std::vector<std::string> log;
    int created = 0, destroyed = 0;
    std::string failFunction;           // its failNth-th call fails
    int failNth = 0;
    int calls[8] = {};
};

State state;

enum Function {
    CREATE, DESTROY, QUERY_ID, QUERY_OFFSET, QUERY_SIZE, SET_OFFSET, WRITER, RELEASE
};
const char* const functionNames[] = {
    "FilterCreateApiSession", "FilterDestroySession",  "FilterQueryIdFunc",
    "FilterQueryIdOffsetFunc", "FilterQueryIdSizeFunc", "FilterSetIdOffsetFunc",
    "FilterWriterFunc",       "FilterReleaseIdFunc",
};

// Counts the call; true when the test chose this one to fail.
bool failsNow(Function f)
{
    int n = ++state.calls[f];
    return state.failNth > 0 && state.failFunction == functionNames[f] && n == state.failNth;
}

void logCall(const char* format, ...)
{
    char line[1200];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    state.log.push_back(line);
}

bool knownSession(intptr_t session)
{
    for (intptr_t s : state.sessions)
        if (s == session) return true;
    return false;
}

FileSlot* fileOf(intptr_t session, uint16_t id)
{
    if (!knownSession(session) || id == 0 || id >= 64) return nullptr;
    FileSlot* f = &state.files[id];
    return f->handle == INVALID_HANDLE_VALUE ? nullptr : f;
}

}  // namespace

// ---------------------------------------------------------------------------
// The file service.  The implementations are plain C++; the exported entries
// below choose how to return.

static intptr_t createApiSession(void)
{
    intptr_t session = 0;
    if (!state.refuseSessions && !failsNow(CREATE)) {
        session = state.nextSession++;
        state.sessions.push_back(session);
        state.created++;
    }
    logCall("FilterCreateApiSession() = %ld", (long)session);
    return session;
}

static int destroySession(intptr_t session)
{
    int result = -1;
    if (!failsNow(DESTROY) && knownSession(session)) {
        for (size_t i = 0; i < state.sessions.size(); i++)
            if (state.sessions[i] == session) state.sessions.erase(state.sessions.begin() + i);
        state.destroyed++;
        result = 0;
    }
    logCall("FilterDestroySession(%ld) = %d", (long)session, result);
    return result;
}

static uint16_t queryId(intptr_t session, const char* path, uint16_t flag)
{
    uint16_t id = 0;
    if (!failsNow(QUERY_ID) && knownSession(session) && path != nullptr) {
        // Flag 0 reads an existing file; flag 1 may write, and makes the file
        // when it is missing.
        HANDLE h = CreateFileA(path, flag ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               flag ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            for (uint16_t i = 1; i < 64; i++)
                if (state.files[i].handle == INVALID_HANDLE_VALUE) {
                    state.files[i].handle = h;
                    state.files[i].offset = 0;
                    id = i;
                    break;
                }
            if (id == 0) CloseHandle(h);
        }
    }
    logCall("FilterQueryIdFunc(%s, %u) = %u", path ? path : "(null)", flag, id);
    return id;
}

static int32_t queryIdOffset(intptr_t session, uint16_t id)
{
    FileSlot* f = fileOf(session, id);
    int32_t offset = f && !failsNow(QUERY_OFFSET) ? f->offset : -1;
    logCall("FilterQueryIdOffsetFunc(%u) = %d", id, (int)offset);
    return offset;
}

static int32_t queryIdSize(intptr_t session, uint16_t id)
{
    FileSlot* f = fileOf(session, id);
    int32_t size = f && !failsNow(QUERY_SIZE) ? (int32_t)GetFileSize(f->handle, nullptr) : -1;
    logCall("FilterQueryIdSizeFunc(%u) = %d", id, (int)size);
    return size;
}

static int32_t setIdOffset(intptr_t session, uint16_t id, int32_t offset)
{
    FileSlot* f = fileOf(session, id);
    int32_t result = -1;
    if (f && offset >= 0 && !failsNow(SET_OFFSET)) {
        f->offset = offset;
        result = 0;
    }
    logCall("FilterSetIdOffsetFunc(%u, %d) = %d", id, (int)offset, (int)result);
    return result;
}

static int32_t writer(intptr_t session, uint16_t id, const void* data, int32_t offset,
                      int32_t length, int32_t zero)
{
    FileSlot* f = fileOf(session, id);
    int32_t result = -1;
    if (f && data && offset >= 0 && length >= 0 && !failsNow(WRITER)) {
        DWORD written = 0;
        if (SetFilePointer(f->handle, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
            WriteFile(f->handle, data, (DWORD)length, &written, nullptr) &&
            written == (DWORD)length) {
            f->offset = offset + length;
            result = 0;
        }
    }
    logCall("FilterWriterFunc(%u, offset %d, %d bytes, %d) = %d", id, (int)offset, (int)length,
            (int)zero, (int)result);
    return result;
}

static int32_t releaseId(intptr_t session, uint16_t id)
{
    FileSlot* f = fileOf(session, id);
    int32_t result = -1;
    if (f && !failsNow(RELEASE)) {
        CloseHandle(f->handle);
        f->handle = INVALID_HANDLE_VALUE;
        result = 0;
    }
    logCall("FilterReleaseIdFunc(%u) = %d", id, (int)result);
    return result;
}

// ---------------------------------------------------------------------------
// The exported entries.

#if defined(__i386__)

// How the exported functions return: 0 stdcall (ret N), 1 cdecl (ret).
extern "C" int standInReturnsCdecl;
int standInReturnsCdecl = 0;

// Each entry copies its argument words into a call of the implementation,
// then returns as standInReturnsCdecl says.
#define STAND_IN_ENTRY(name, words, implementation)                              \
    extern "C" __attribute__((naked)) void name(void)                            \
    {                                                                            \
        __asm__("pushl %ebp\n\t"                                                 \
                "movl  %esp, %ebp\n\t"                                           \
                "movl  $" #words ", %ecx\n"                                      \
                "1:\n\t"                                                          \
                "testl %ecx, %ecx\n\t"                                           \
                "jz    2f\n\t"                                                    \
                "pushl 4(%ebp,%ecx,4)\n\t"                                       \
                "decl  %ecx\n\t"                                                  \
                "jmp   1b\n"                                                      \
                "2:\n\t"                                                          \
                "call  _" #implementation "\n\t"                                 \
                "movl  %ebp, %esp\n\t"                                           \
                "popl  %ebp\n\t"                                                  \
                "cmpl  $0, _standInReturnsCdecl\n\t"                              \
                "jne   3f\n\t"                                                    \
                "ret   $(" #words " * 4)\n"                                      \
                "3:\n\t"                                                          \
                "ret\n\t");                                                       \
    }

// Plain cdecl functions the entries call; the 16-bit arguments arrive as
// words, as both conventions pass them.
#define USED __attribute__((used))
extern "C" {
USED intptr_t __cdecl cCreate(void) { return createApiSession(); }
USED int __cdecl cDestroy(intptr_t s) { return destroySession(s); }
USED uint32_t __cdecl cQueryId(intptr_t s, const char* p, uint32_t flag)
{
    return queryId(s, p, (uint16_t)flag);
}
USED int32_t __cdecl cQueryOffset(intptr_t s, uint32_t id) { return queryIdOffset(s, (uint16_t)id); }
USED int32_t __cdecl cQuerySize(intptr_t s, uint32_t id) { return queryIdSize(s, (uint16_t)id); }
USED int32_t __cdecl cSetOffset(intptr_t s, uint32_t id, int32_t o)
{
    return setIdOffset(s, (uint16_t)id, o);
}
USED int32_t __cdecl cWriter(intptr_t s, uint32_t id, const void* d, int32_t o, int32_t n,
                               int32_t z)
{
    return writer(s, (uint16_t)id, d, o, n, z);
}
USED int32_t __cdecl cRelease(intptr_t s, uint32_t id) { return releaseId(s, (uint16_t)id); }
}

STAND_IN_ENTRY(FilterCreateApiSession, 0, cCreate)
STAND_IN_ENTRY(FilterDestroySession, 1, cDestroy)
STAND_IN_ENTRY(FilterQueryIdFunc, 3, cQueryId)
STAND_IN_ENTRY(FilterQueryIdOffsetFunc, 2, cQueryOffset)
STAND_IN_ENTRY(FilterQueryIdSizeFunc, 2, cQuerySize)
STAND_IN_ENTRY(FilterSetIdOffsetFunc, 3, cSetOffset)
STAND_IN_ENTRY(FilterWriterFunc, 6, cWriter)
STAND_IN_ENTRY(FilterReleaseIdFunc, 2, cRelease)

#else

// One calling convention: the entries are the implementations.
extern "C" {
intptr_t FilterCreateApiSession(void) { return createApiSession(); }
int FilterDestroySession(intptr_t s) { return destroySession(s); }
uint16_t FilterQueryIdFunc(intptr_t s, const char* p, uint16_t flag) { return queryId(s, p, flag); }
int32_t FilterQueryIdOffsetFunc(intptr_t s, uint16_t id) { return queryIdOffset(s, id); }
int32_t FilterQueryIdSizeFunc(intptr_t s, uint16_t id) { return queryIdSize(s, id); }
int32_t FilterSetIdOffsetFunc(intptr_t s, uint16_t id, int32_t o) { return setIdOffset(s, id, o); }
int32_t FilterWriterFunc(intptr_t s, uint16_t id, const void* d, int32_t o, int32_t n, int32_t z)
{
    return writer(s, id, d, o, n, z);
}
int32_t FilterReleaseIdFunc(intptr_t s, uint16_t id) { return releaseId(s, id); }
}

#endif

// ---------------------------------------------------------------------------
// Steering, for the tests.

extern "C" {

void StandInReset(void)
{
    for (FileSlot& f : state.files)
        if (f.handle != INVALID_HANDLE_VALUE) CloseHandle(f.handle);
    state = State();
}

void StandInRefuseSessions(int refuse)
{
    state.refuseSessions = refuse;
}

void StandInFailCall(const char* function, int nth)
{
    state.failFunction = function ? function : "";
    state.failNth = nth;
    for (int& c : state.calls) c = 0;
}

int StandInReturnAsCdecl(int asCdecl)
{
#if defined(__i386__)
    standInReturnsCdecl = asCdecl;
    return 1;
#else
    (void)asCdecl;
    return 0;
#endif
}

int StandInLogCount(void)
{
    return (int)state.log.size();
}

const char* StandInLogLine(int index)
{
    return index >= 0 && index < (int)state.log.size() ? state.log[index].c_str() : nullptr;
}

int StandInSessionsCreated(void)
{
    return state.created;
}

int StandInSessionsDestroyed(void)
{
    return state.destroyed;
}

int StandInSessionsOpen(void)
{
    return (int)state.sessions.size();
}

}
