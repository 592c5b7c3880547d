/* Simulated platform: the host's file service and the file calls, over the
** sandbox folder. */
#include "hostsim/platform/sim_files.h"

#include <stdio.h>

#include <filesystem>
#include <system_error>

#include "hostsim/platform/sim_sandbox.h"
#include "support/platform.h"

// Serves the file-service calls and _lcreat/_lclose from real files in the sandbox, with all state
// in simFiles. Apart from the session calls, each call fills a record, asks failsOnDemand, makes
// its own checks and leaves through logged, so refused calls are counted and logged too. Ids need
// the open session and carry the offset; the host file itself is open only for the length of one
// write.
SimFiles simFiles;   /* owner: this file; tests set the fault fields */

// Counters restart as well, so the next session handle is 0x5E55001 and the next id 1.
void resetSimFiles(void)
{
    simFiles = SimFiles{};
}

std::vector<SimFileRecord> simFileCalls(SimFileCall call)
{
    std::vector<SimFileRecord> found;
    for (const SimFileRecord& record : simFiles.log)
        if (record.call == call) found.push_back(record);
    return found;
}

bool simReadFile(const char* windowsPath, std::string* bytes)
{
    std::string hostPath;
    if (!simMapPath(windowsPath, &hostPath)) return false;
    FILE* file = fopen(hostPath.c_str(), "rb");
    if (file == nullptr) return false;
    bytes->clear();
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, n);
    fclose(file);
    return true;
}

bool simWriteFile(const char* windowsPath, const std::string& bytes)
{
    std::string hostPath;
    if (!simMapPath(windowsPath, &hostPath)) return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
    FILE* file = fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // a full disk may show only here.
    return fclose(file) == 0 && written;
}

namespace {

/* Counts the call and tells whether it is to fail on demand. */
bool failsOnDemand(SimFileCall call)
{
    simFiles.calls[call]++;
    if (simFiles.failAlways[call]) return true;
    // With a countdown of 2 the next call takes it to 1 and passes, the one after takes it to 0
    // and fails; at 0 it is off.
    if (simFiles.failCountdown[call] > 0 && --simFiles.failCountdown[call] == 0) return true;
    return false;
}

bool sessionIsOpen(intptr_t session)
{
    // Without the first test a caller passing 0 would match while no session is open.
    return simFiles.openSession != 0 && session == simFiles.openSession;
}

int32_t logged(SimFileRecord record, int32_t result)
{
    record.result = result;
    simFiles.log.push_back(record);
    return result;
}

SimOpenId* openId(uint16_t id)
{
    // The pointer leads into the map and holds until the id's entry is erased.
    auto found = simFiles.ids.find(id);
    return found == simFiles.ids.end() ? nullptr : &found->second;
}

bool isRegularFile(const std::string& hostPath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error);
}

uint16_t newId(void)
{
    for (;;) {
        // The cast wraps 65535 to 0, which is skipped because 0 is the failure answer; ids still
        // open are skipped too.
        simFiles.lastId = (uint16_t)(simFiles.lastId + 1);
        if (simFiles.lastId != 0 && simFiles.ids.count(simFiles.lastId) == 0) return simFiles.lastId;
    }
}

}  // namespace

extern "C" intptr_t FilterCreateApiSession(void)
{
    if (simFiles.refuseSessions) return 0;
    simFiles.sessionsCreated++;
    simFiles.openSession = 0x5E55000 + simFiles.sessionsCreated;
    return simFiles.openSession;
}

extern "C" int FilterDestroySession(intptr_t session)
{
    simFiles.sessionsDestroyed++;
    if (session != simFiles.openSession) return -1;
    simFiles.openSession = 0;
    simFiles.ids.clear();   /* a session's ids end with it */
    return 0;
}

extern "C" uint16_t FilterQueryIdFunc(intptr_t session, const char* path, uint16_t flag)
{
    SimFileRecord record{simQueryId, 0, 0, 0, flag, path ? path : "", "", 0};
    // failsOnDemand stands first in the chain, so a call that fails for another reason still
    // counts and uses up the countdown.
    if (failsOnDemand(simQueryId) || !sessionIsOpen(session) || path == nullptr)
        return (uint16_t)logged(record, 0);
    std::string hostPath;
    if (!simMapPath(path, &hostPath) || !isRegularFile(hostPath)) return (uint16_t)logged(record, 0);
    uint16_t id = newId();
    simFiles.ids[id] = SimOpenId{path, hostPath, 0, flag != 0};
    record.id = id;
    return (uint16_t)logged(record, id);
}

extern "C" int32_t FilterQueryIdOffsetFunc(intptr_t session, uint16_t id)
{
    SimFileRecord record{simQueryOffset, id, 0, 0, 0, "", "", 0};
    SimOpenId* open = openId(id);
    if (failsOnDemand(simQueryOffset) || !sessionIsOpen(session) || open == nullptr)
        return logged(record, -1);
    return logged(record, open->offset);
}

extern "C" int32_t FilterQueryIdSizeFunc(intptr_t session, uint16_t id)
{
    SimFileRecord record{simQuerySize, id, 0, 0, 0, "", "", 0};
    SimOpenId* open = openId(id);
    if (failsOnDemand(simQuerySize) || !sessionIsOpen(session) || open == nullptr)
        return logged(record, -1);
    std::error_code error;
    // Asked of the disk each time; the writer closes its file after each call, so earlier writes
    // are included.
    uintmax_t size = std::filesystem::file_size(open->hostPath, error);
    if (error || size > INT32_MAX) return logged(record, -1);
    return logged(record, (int32_t)size);
}

extern "C" int32_t FilterSetIdOffsetFunc(intptr_t session, uint16_t id, int32_t offset)
{
    SimFileRecord record{simSetOffset, id, offset, 0, 0, "", "", 0};
    SimOpenId* open = openId(id);
    if (failsOnDemand(simSetOffset) || !sessionIsOpen(session) || open == nullptr || offset < 0)
        return logged(record, -1);
    open->offset = offset;
    return logged(record, 0);
}

extern "C" int32_t FilterWriterFunc(intptr_t session, uint16_t id, const void* data,
                                    int32_t offset, int32_t length, int32_t zero)
{
    SimFileRecord record{simWriter, id, offset, length, zero, "", "", 0};
    // Copied before the checks, so the log also shows the bytes of a refused write.
    if (data != nullptr && length > 0) record.data.assign((const char*)data, (size_t)length);
    SimOpenId* open = openId(id);
    if (failsOnDemand(simWriter) || !sessionIsOpen(session) || open == nullptr || !open->writable ||
        offset < 0 || length < 0 || (data == nullptr && length > 0))
        return logged(record, -1);
    // r+b keeps the bytes already there and fails if the file is gone; wb would empty it at each
    // write.
    FILE* file = fopen(open->hostPath.c_str(), "r+b");
    if (file == nullptr) return logged(record, -1);
    bool written = fseek(file, offset, SEEK_SET) == 0 &&
                   fwrite(data, 1, (size_t)length, file) == (size_t)length;
    if (fclose(file) != 0 || !written) return logged(record, -1);
    // Reached only after a full write: 512 bytes at offset 1024 leave 1536, where writeThrough
    // sends its next bytes.
    open->offset = offset + length;
    return logged(record, 0);
}

extern "C" int32_t FilterReleaseIdFunc(intptr_t session, uint16_t id)
{
    SimFileRecord record{simRelease, id, 0, 0, 0, "", "", 0};
    // A refusal leaves the id open, which lets closeChannel answer 1 and keep its channel usable.
    if (failsOnDemand(simRelease) || !sessionIsOpen(session) || openId(id) == nullptr)
        return logged(record, -1);
    simFiles.ids.erase(id);
    return logged(record, 0);
}

extern "C" HFILE _lcreat(const char* path, int attribute)
{
    SimFileRecord record{simCreate, 0, 0, 0, attribute, path ? path : "", "", 0};
    std::string hostPath;
    if (failsOnDemand(simCreate) || path == nullptr || !simMapPath(path, &hostPath))
        return logged(record, HFILE_ERROR);
    // The host file is closed again at once; the handle given out is just a number kept in the
    // set.
    FILE* file = fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return logged(record, HFILE_ERROR);
    fclose(file);
    HFILE handle = ++simFiles.lastHandle + 100;   /* clear of 0 and the standard handles */
    simFiles.handles.insert(handle);
    return logged(record, handle);
}

extern "C" HFILE _lclose(HFILE file)
{
    SimFileRecord record{simClose, 0, 0, 0, file, "", "", 0};
    // erase gives 0 for a handle not in the set, so a second close fails; a failure on demand
    // skips the erase and keeps the handle.
    if (failsOnDemand(simClose) || simFiles.handles.erase(file) == 0)
        return logged(record, HFILE_ERROR);
    return logged(record, 0);
}
