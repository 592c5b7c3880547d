// Device-independent paths and resolution on arbitrary input.
//
// The input is up to three lines: a path, a base path, and the current
// directory the platform reports.  The path is decoded into a 1024-byte
// buffer with guard bytes after it, then made into PathNames as kind 1 and
// as kind 0 without and with a base, and resolved in place; every record is
// freed again (LeakSanitizer checks).
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "hostsim/platform/sim_dirs.h"
#include "support/paths.h"

namespace {

const size_t guardSize = 64;
const char guardByte = 0x5A;

void checkGuard(const char* buffer)
{
    for (size_t i = 1024; i < 1024 + guardSize; i++)
        if (buffer[i] != guardByte) abort();
    if (memchr(buffer, 0, 1024) == nullptr) abort();
}

std::string nextLine(const std::string& input, size_t* at)
{
    size_t end = input.find('\n', *at);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(*at, end - *at);
    *at = end < input.size() ? end + 1 : end;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input((const char*)data, size);
    size_t at = 0;
    std::string path = nextLine(input, &at);
    std::string base = nextLine(input, &at);
    std::string cwd = nextLine(input, &at);

    resetSimDirs();
    if (!cwd.empty()) simDirs.currentDirectory = cwd.c_str();   // up to its first NUL
    simDirs.driveType['D' - 'A'] = 3;

    char buffer[1024 + guardSize];
    memset(buffer, guardByte, sizeof buffer);
    decodeDeviceIndependentPath(path.c_str(), buffer);
    checkGuard(buffer);

    if (strlen(path.c_str()) < 1024) {
        memset(buffer, guardByte, sizeof buffer);
        strcpy(buffer, path.c_str());
        resolveAbsolutePath(buffer, base.c_str());
        checkGuard(buffer);
        if (strlen(buffer) > 1020) abort();
    }

    PathName* basePath = createPath(base.c_str(), nullptr, 0);
    PathName* made[] = {
        createPath(path.c_str(), nullptr, 1),
        createPath(path.c_str(), basePath, 1),
        createPath(path.c_str(), nullptr, 0),
        createPath(path.c_str(), basePath, 0),
    };
    for (PathName* p : made) {
        if (p == nullptr) continue;
        if (p->tag != (uint32_t)pathTag || p->flags != 0x0010 || strlen(p->text) > 1020) abort();
        freePath(p);
    }
    if (basePath != nullptr) freePath(basePath);
    return 0;
}
