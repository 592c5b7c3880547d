/* Files on the simulated disk, for tests and the command-line host. */
#include "hostsim/model/host_disk.h"

#include <stdio.h>

#include <filesystem>

#include "hostsim/platform/sim_sandbox.h"

// Moves whole files as byte strings between the real file system and the simulated disk. Windows
// paths pass through simMapPath first, and a path it refuses touches nothing, while host paths are
// opened as given. The folder copy chains the reader and the writer, holding one file at a time in
// memory.
bool simWriteFile(const std::string& windowsPath, const std::string& contents)
{
    std::string path;
    if (!simMapPath(windowsPath.c_str(), &path)) return false;
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only when flushed there.
    return fclose(file) == 0 && written;
}

std::string simReadFile(const std::string& windowsPath)
{
    std::string path, contents;
    if (simMapPath(windowsPath.c_str(), &path)) simReadHostFile(path, &contents);
    return contents;
}

bool simReadHostFile(const std::string& hostPath, std::string* contents)
{
    FILE* file = fopen(hostPath.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) contents->append(buffer, got);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

bool simCopyHostFiles(const std::string& hostFolder, const std::string& windowsFolder)
{
    std::error_code failed;
    std::filesystem::directory_iterator entries(hostFolder, failed);
    if (failed) return false;
    for (const auto& entry : entries) {
        if (!entry.is_regular_file()) continue;
        std::string contents;
        // The first failure ends the copy; files written before it stay.
        if (!simReadHostFile(entry.path().string(), &contents)) return false;
        std::string target = windowsFolder;
        if (!target.empty() && target.back() != '\\') target += '\\';
        if (!simWriteFile(target + entry.path().filename().string(), contents)) return false;
    }
    return true;
}
