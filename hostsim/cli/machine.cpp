/* The simulated machine: disk, session properties, resources, the module. */
#include "hostsim/cli/machine.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "hostsim/host_sim.h"
#include "hostsim/platform/sim_console.h"
#include "hostsim/platform/sim_dirs.h"
#include "hostsim/platform/sim_files.h"
#include "hostsim/platform/sim_system.h"

namespace {

/* The files a fresh disk takes from the samples, and what each is to the
** plug-in or the user. */
const struct {
    const char* name;
    const char* role;
} sampleFiles[] = {
    {"exprlib.tpl", "the plug-in's library template"},
    {"editor.tpl",  "its edit window's template"},
    {"letter.doc",  "the user's letter"},
};

/* A fresh disk: the samples in C:\Host\fminit, the letter in C:\Home.  A
** sample the folder lacks is named: the host runs without it, the plug-in
** or the user may not. */
bool fillDisk(const std::string& samples, std::vector<std::string>* warnings, std::string* error)
{
    if (!simCopyHostFiles(samples, CLI_FMINIT_FOLDER)) {
        *error = "cannot copy the samples of " + samples + " onto the simulated disk";
        return false;
    }
    std::error_code failed;
    for (const auto& file : sampleFiles)
        if (!std::filesystem::is_regular_file(std::filesystem::path(samples) / file.name, failed))
            warnings->push_back(std::string("no ") + file.name + " in " + samples + ": " + file.role +
                                " is not on the simulated disk");
    std::string letter = simReadFile(std::string(CLI_FMINIT_FOLDER "\\letter.doc"));
    if (!letter.empty() && !simWriteFile(std::string(CLI_USER_DOCUMENT), letter))
        warnings->push_back("cannot copy letter.doc to " CLI_USER_DOCUMENT);
    return true;
}

/* The lock of a --disk folder: one session uses a disk at a time, since
** each keeps the library in memory and writes all of it back.  The lock is
** a file beside the drive folder that holds the process id of the session
** using the disk, with an flock() on it for as long as the session runs;
** the system lets go of that when the process ends, however it ends, so a
** lock file nobody holds was left by a session that died.  Owner:
** lockDisk and unlockDisk. */
struct DiskLock {
    int         fd;
    std::string path;
};

DiskLock diskLock{-1, std::string()};


/* Takes the lock of the disk in root; false and why when another session
** holds it.  A lock left by a session that ended without taking it away
** is taken over, with a warning that says so. */
bool lockDisk(const std::filesystem::path& root, const std::string& named, std::vector<std::string>* warnings,
              std::string* error)
{
    std::string path = (root / diskLockFileName).string();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot lock the simulated disk " + named + " (" + path + "): " + strerror(errno);
        return false;
    }
    char held[32] = {0};
    ssize_t got = pread(fd, held, sizeof held - 1, 0);
    long holder = got > 0 ? strtol(held, nullptr, 10) : 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        *error = "--disk " + named + " is in use by another session (process " +
                 (holder > 0 ? std::to_string(holder) : std::string("unknown")) +
                 "): a disk is used by one session at a time; end that one first, or name another folder";
        return false;
    }
    if (holder > 0)
        warnings->push_back("--disk " + named + " was locked by a session that ended without unlocking it (process " +
                            std::to_string(holder) + "); this session takes the lock over");
    std::string pid = std::to_string((long)getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != (ssize_t)pid.size()) {
        close(fd);
        *error = "cannot lock the simulated disk " + named + " (" + path + "): " + strerror(errno);
        return false;
    }
    diskLock = DiskLock{fd, path};
    return true;
}

void unlockDisk(void)
{
    if (diskLock.fd < 0) return;
    unlink(diskLock.path.c_str());
    close(diskLock.fd);
    diskLock = DiskLock{-1, std::string()};
}

/* --disk DIR: the disk lives in DIR.  A folder that is not there or is
** empty is made into a fresh disk; one that holds a disk (its drive folder
** c with the host's folder C:\Host\fminit, as a fresh disk has it) is used
** as it is, with what earlier sessions left on it.  Any other folder is
** refused rather than filled: it holds something else, and a folder c of
** something else would give the plug-in no templates to start from.  Only
** DIR itself is made: a folder it should be in that is missing is a
** mistyped path, not folders to make. */
bool useDiskFolder(const CliOptions& options, std::vector<std::string>* warnings, std::string* error,
                   bool* reused)
{
    std::error_code failed;
    std::filesystem::path root = std::filesystem::absolute(options.disk, failed);
    if (failed) root = options.disk;
    root = root.lexically_normal();
    if (root.has_parent_path() && !root.has_filename()) root = root.parent_path();
    bool exists = std::filesystem::exists(root, failed);
    if (exists && !std::filesystem::is_directory(root, failed)) {
        *error = "--disk " + options.disk + " is a file, not a folder";
        return false;
    }
    if (!exists) {
        std::filesystem::path parent = root.parent_path();
        if (!std::filesystem::is_directory(parent, failed)) {
            *error = "--disk " + options.disk + ": there is no folder " + parent.string() +
                     " to make it in (only the last folder of the path is made)";
            return false;
        }
        std::filesystem::create_directory(root, failed);
        if (failed) {
            *error = "cannot make the simulated disk's folder " + root.string() + ": " + failed.message();
            return false;
        }
    }
    /* What the folder held before this session's lock came into it. */
    bool fresh = true;
    for (const auto& entry : std::filesystem::directory_iterator(root, failed))
        if (entry.path().filename() != diskLockFileName) fresh = false;
    if (!fresh && !std::filesystem::is_directory(root / "c", failed)) {
        *error = "--disk " + options.disk + " holds other files and no simulated disk (no folder c): " +
                 "name a new or empty folder";
        return false;
    }
    if (!fresh && !std::filesystem::is_directory(root / "c" / "Host" / "fminit", failed)) {
        *error = "--disk " + options.disk + " holds a folder c that is no simulated disk (no c/Host/fminit, " +
                 "where a disk keeps the templates): name a new or empty folder";
        return false;
    }
    if (!lockDisk(root, options.disk, warnings, error)) return false;
    std::filesystem::create_directories(root / "c", failed);
    if (failed) {
        *error = "cannot make the simulated disk's folder " + root.string() + ": " + failed.message();
        return false;
    }
    simSetSandboxRoot(root.string());
    *reused = !fresh;
    return !fresh || fillDisk(options.samples, warnings, error);
}

}  // namespace

const char diskLockFileName[] = "session.lock";

bool setUpMachine(const CliOptions& options, std::vector<std::string>* warnings,
                  std::string* error, bool* reused)
{
    *reused = false;
    resetSimSystem();
    resetSimDirs();
    resetSimFiles();
    resetSimConsole();
    simReset();
    /* The session's report shows violations; nothing else prints them. */
    simSession.onViolation = [](const std::string&) {};

    std::error_code failed;
    if (!std::filesystem::is_directory(options.samples, failed)) {
        *error = "no samples folder " + options.samples;
        return false;
    }
    if (options.disk.empty()) {
        if (simMakeTemporarySandbox().empty()) {
            *error = "cannot make a folder for the simulated disk under " +
                     std::filesystem::temp_directory_path(failed).string();
            return false;
        }
        if (!fillDisk(options.samples, warnings, error)) return false;
    } else if (!useDiskFolder(options, warnings, error, reused)) {
        return false;
    }

    simSetSessionString(47, "MSWindows");
    simSetSessionString(84, CLI_HOST_FOLDER);
    simSetSessionString(89, CLI_HOME_FOLDER);
    simSetSessionString(90, CLI_HOST_FOLDER);
    simDirs.currentDirectory = CLI_HOME_FOLDER;

    std::string problem;
    if (!simLoadResources(options.resources, &problem))
        warnings->push_back("no dialog resources (" + problem + "): the dialogs will not open");

    SimModule module{};
    if (!simLoadModule(options.module, &module, &problem)) {
        *error = "cannot load the plug-in " + options.module + ": " + problem;
        return false;
    }
    simUseModule(module);
    return true;
}

std::string tearDownMachine(bool keepDisk)
{
    if (simSession.started) simShutdown();
    std::string disk = simSandboxRoot();
    unlockDisk();
    if (!keepDisk) simRemoveSandbox();
    return disk;
}
