/* The request log: every request the module made, with its decoded
** arguments (strings copied at the time of the call) and the answer, so a
** test can assert the exact sequence of requests an action makes.
**
** State owned here: simLog.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_LOG_H
#define TESSIVAR_HOSTSIM_HOST_LOG_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

struct SimCall;

/* A string list argument is logged as its count and this many first labels:
** ["a", "b", ..., "h", ... 1000 labels]. */
#define SIM_LOG_LABELS 8

struct SimLogEntry {
    int         sequence;      /* 1-based number of the request since the reset */
    int32_t     opcode;
    std::string name;          /* the operation's name, "getId" */
    std::vector<std::string> args;      /* each argument decoded; result slots left out */
    std::vector<int32_t>     ints;      /* the 32-bit arguments, in order */
    std::vector<std::string> strings;   /* the string arguments (and a prompt's default) */
    std::vector<std::string> stringList;   /* a StringList argument: its first SIM_LOG_LABELS labels */
    int32_t     stringCount;               /* ... and how many it has */
    std::vector<std::pair<int32_t, intptr_t>> params;    /* a parameter list: code, value word 0 */
    int32_t     error;         /* the failure code answered; 0 on success */
    bool        injected;      /* the failure was injected */
    std::string answer;        /* the decoded result: "1001", "\"C:\\work\"", "error -2 (bad id)" */
    int         depth;         /* how many requests were in progress around this one */

    /* An argument by its name in the catalogue: the 32-bit one ("document"),
    ** 0 when the operation has none of that name; the string one ("path",
    ** a prompt's "buffer"), "" when none. */
    int32_t     intArg(const char* argName) const;
    std::string stringArg(const char* argName) const;

    std::string call() const;  /* getId(0, 0, 51) */
    std::string line() const;  /* getId(0, 0, 51) -> 1001 */
};

struct SimLog {
    std::vector<SimLogEntry> entries;
    bool enabled;              /* false: nothing is kept (benchmarks) */
};

extern SimLog simLog;

void simResetLog(void);

/* A position in the log; pass it to the readers to see only what came later. */
size_t simLogMark(void);
std::vector<std::string> simLogCalls(size_t from = 0);   /* call() of each entry */
std::vector<std::string> simLogLines(size_t from = 0);   /* line() of each entry */
/* Only the entries of the operations named (e.g. {"setString", "setInt"}). */
std::vector<std::string> simLogCallsOf(const std::vector<std::string>& names, size_t from = 0);
int         simLogCount(const std::string& name, size_t from = 0);
/* line() of every entry whose request failed (unknown ids, wrong kinds,
** injected faults ...). */
std::vector<std::string> simLogFailures(size_t from = 0);
std::string simLogText(size_t from = 0);   /* lines joined with newlines, for messages */

/* Used by the dispatcher: decode the arguments before the call is answered,
** fill in the answer afterwards. */
void simLogDecode(const SimCall* call, SimLogEntry* entry);
void simLogAnswer(const SimCall* call, SimLogEntry* entry);

/* A string as the log shows it: quoted, with \n, \t, \\, \" and other control
** bytes escaped; "NULL" for a null pointer. */
std::string simQuote(const char* text);

#endif
