/* The simulated machine: disk, session properties, resources, the module. */
#include "hostsim/cli/machine.h"

#include <filesystem>

#include "hostsim/host_sim.h"
#include "hostsim/platform/sim_console.h"
#include "hostsim/platform/sim_dirs.h"
#include "hostsim/platform/sim_files.h"
#include "hostsim/platform/sim_system.h"

bool setUpMachine(const CliOptions& options, std::vector<std::string>* warnings,
                  std::string* error)
{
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
    if (simMakeTemporarySandbox().empty()) {
        *error = "cannot make a folder for the simulated disk under " +
                 std::filesystem::temp_directory_path(failed).string();
        return false;
    }
    if (!simCopyHostFiles(options.samples, CLI_FMINIT_FOLDER)) {
        *error = "cannot copy the samples of " + options.samples + " onto the simulated disk";
        return false;
    }
    std::string letter = simReadFile(std::string(CLI_FMINIT_FOLDER "\\letter.doc"));
    if (letter.empty() || !simWriteFile(std::string(CLI_USER_DOCUMENT), letter))
        warnings->push_back("no letter.doc in " + options.samples + ": " CLI_USER_DOCUMENT
                            " is not there");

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
    if (!keepDisk) simRemoveSandbox();
    return disk;
}
