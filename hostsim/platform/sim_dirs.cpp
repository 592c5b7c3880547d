/* Simulated platform: current directory and drives. */
#include "hostsim/platform/sim_dirs.h"

#include <string.h>

#include "support/platform.h"

SimDirs simDirs;   /* owner: this file; tests set the answers */

void resetSimDirs(void)
{
    simDirs = SimDirs{};
    simDirs.currentDirectory = "C:\\work";
    for (unsigned& type : simDirs.driveType) type = 1;
    simDirs.driveType['C' - 'A'] = 3;
    simDirs.currentDirectoryAnswer = -1;
    simDirs.fullPathAnswer = -1;
}

namespace {

struct Defaults {
    Defaults() { resetSimDirs(); }
} defaults;

/* 0 to 25 for a drive letter of either case, else -1. */
int driveIndex(char letter)
{
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

/* The Win32 contract for a text answer: the length when the text and its
** terminator fit, else the size the buffer would need, writing nothing.  An
** override replaces the answer; the buffer then still gets only what fits. */
DWORD answerText(const std::string& text, DWORD size, char* buffer, int64_t answerOverride)
{
    DWORD length = (DWORD)text.size();
    if (answerOverride >= 0) {
        if (buffer != nullptr && size > 0) {
            size_t n = text.size() < size - 1 ? text.size() : size - 1;
            memcpy(buffer, text.data(), n);
            buffer[n] = 0;
        }
        return (DWORD)answerOverride;
    }
    if (buffer == nullptr || size <= length) return length + 1;
    memcpy(buffer, text.c_str(), (size_t)length + 1);
    return length;
}

/* The current directory of drive index i, as the platform keeps it. */
std::string directoryOfDrive(int i)
{
    if (!simDirs.driveDirectory[i].empty()) return simDirs.driveDirectory[i];
    const std::string& cwd = simDirs.currentDirectory;
    if (cwd.size() >= 2 && cwd[1] == ':' && driveIndex(cwd[0]) == i) return cwd;
    return std::string(1, (char)('A' + i)) + ":\\";
}

}  // namespace

extern "C" DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    simDirs.currentDirectoryCalls++;
    simDirs.lastBufferSize = size;
    if (simDirs.currentDirectoryFails) return 0;
    return answerText(simDirs.currentDirectory, size, buffer, simDirs.currentDirectoryAnswer);
}

extern "C" unsigned GetDriveTypeA(const char* root)
{
    simDirs.driveTypeCalls++;
    simDirs.lastDriveTypeRoot = root ? root : "";
    if (root == nullptr) root = simDirs.currentDirectory.c_str();
    int i = driveIndex(root[0]);
    if (i < 0 || root[1] != ':' || (root[2] != '\\' && root[2] != 0)) return 1;
    return simDirs.driveType[i];
}

/* "D:." and "D:" name drive D's current directory; "D:name" a name in it;
** other names are taken as they are when absolute, else under the current
** directory. */
extern "C" DWORD GetFullPathNameA(const char* name, DWORD size, char* buffer, char** filePart)
{
    simDirs.fullPathCalls++;
    simDirs.lastBufferSize = size;
    simDirs.lastFullPathName = name ? name : "";
    if (filePart != nullptr) *filePart = nullptr;
    if (simDirs.fullPathFails || name == nullptr || name[0] == 0) return 0;

    std::string full;
    int i = driveIndex(name[0]);
    if (i >= 0 && name[1] == ':' && name[2] != '\\') {
        full = directoryOfDrive(i);
        std::string rest = name + 2;
        if (!rest.empty() && rest != ".") {
            if (full.back() != '\\') full += '\\';
            full += rest;
        }
    } else if (i >= 0 && name[1] == ':') {
        full = name;
    } else {
        full = simDirs.currentDirectory;
        if (full.empty() || full.back() != '\\') full += '\\';
        full += name;
    }
    DWORD answer = answerText(full, size, buffer, simDirs.fullPathAnswer);
    if (filePart != nullptr && buffer != nullptr && answer > 0 && answer < size) {
        char* last = strrchr(buffer, '\\');
        *filePart = (last != nullptr && last[1] != 0) ? last + 1 : nullptr;
    }
    return answer;
}
