/* Simulated platform: the host's file service and the file calls of the
** seam (_lcreat, _lclose), over the sandbox folder of sim_sandbox.h.
**
** Files are named in the Windows form ("C:\dir\file"); drive C maps onto the
** sandbox's c/ folder.  A file id stands for one file opened through
** FilterQueryIdFunc and has its own current offset, which a write moves past
** the bytes written.  Every call is counted and logged, and each kind can be
** made to fail always or on its N-th call from now.
**
** File-service answers:
**   FilterQueryIdFunc   a new id, or 0 when the file does not exist (whatever
**                       the flag: flag 1 opens an existing file for writing and
**                       creates nothing; "w" modes make the file with _lcreat
**                       first) or when the path is not a file of the sandbox
**   ...OffsetFunc       the id's offset, -1 for an unknown id
**   ...SizeFunc         the file's size, -1 for an unknown id
**   ...SetIdOffsetFunc  0, or -1 for an unknown id or a negative offset
**   FilterWriterFunc    0 when the bytes are written at the offset given (the
**                       id's offset then lies past them); -1 for an unknown id,
**                       an id opened with flag 0, a negative offset or length
**   FilterReleaseIdFunc 0, or -1 for an unknown id
** Every file call with a session other than the open one answers as failed.
** _lcreat creates or empties a file (its folder must exist); _lclose closes
** a handle that _lcreat gave.
*/
#ifndef TESSIVAR_HOSTSIM_SIM_FILES_H
#define TESSIVAR_HOSTSIM_SIM_FILES_H

#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

enum SimFileCall {
    simQueryId,       /* FilterQueryIdFunc */
    simQueryOffset,   /* FilterQueryIdOffsetFunc */
    simQuerySize,     /* FilterQueryIdSizeFunc */
    simSetOffset,     /* FilterSetIdOffsetFunc */
    simWriter,        /* FilterWriterFunc */
    simRelease,       /* FilterReleaseIdFunc */
    simCreate,        /* _lcreat */
    simClose,         /* _lclose */
    simFileCallKinds
};

/* One call as the file service saw it; fields a call does not have stay 0. */
struct SimFileRecord {
    SimFileCall call;
    uint16_t    id;       /* the id passed, or the one FilterQueryIdFunc gave */
    int32_t     offset;   /* offset passed (writer, set offset) */
    int32_t     length;   /* writer */
    int         flag;     /* FilterQueryIdFunc flag, _lcreat attribute */
    std::string path;     /* FilterQueryIdFunc, _lcreat */
    std::string data;     /* the bytes a writer call was given */
    int32_t     result;   /* the answer */
};

struct SimOpenId {
    std::string windowsPath;
    std::string hostPath;
    int32_t     offset;
    int         writable;   /* opened with a nonzero flag */
};

struct SimFiles {
    int      refuseSessions;   /* FilterCreateApiSession answers 0 while set */
    int      sessionsCreated;
    int      sessionsDestroyed;
    intptr_t openSession;      /* 0 when none is open */

    int calls[simFileCallKinds];          /* calls seen, per kind */
    int failAlways[simFileCallKinds];     /* every call of the kind fails while set */
    int failCountdown[simFileCallKinds];  /* N > 0: the N-th call from now fails, once */

    std::vector<SimFileRecord>   log;     /* every file call, in order */
    std::map<uint16_t, SimOpenId> ids;    /* ids given and not released */
    uint16_t                     lastId;
    std::set<int32_t>            handles; /* _lcreat handles not yet closed */
    int32_t                      lastHandle;
};

extern SimFiles simFiles;

/* No session, no ids, counters and faults off, log empty. */
void resetSimFiles(void);

/* The logged calls of one kind, in order. */
std::vector<SimFileRecord> simFileCalls(SimFileCall call);

/* Reads or writes a whole sandbox file by its Windows path (for tests and
** the command-line host); writing makes the folders it needs.  false when
** the path does not map or the file cannot be read or written. */
bool simReadFile(const char* windowsPath, std::string* bytes);
bool simWriteFile(const char* windowsPath, const std::string& bytes);

#endif
