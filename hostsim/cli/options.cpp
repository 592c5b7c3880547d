/* The command-line options of tessivar-host and their defaults. */
#include "hostsim/cli/options.h"

#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>

#include "hostsim/build_paths.h"

namespace {

/* The folder of the running executable, "" when it cannot be told. */
std::string executableFolder(void)
{
    char path[PATH_MAX];
    // readlink() writes no terminating zero and returns the number of bytes it stored. Asking for
    // one byte less than the buffer holds keeps path[length] inside the array even when the link
    // fills it.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // A failed readlink() gives -1. The empty folder then makes the caller pass an empty
    // candidate, which firstExisting() skips.
    if (length <= 0) return std::string();
    path[length] = 0;
    return std::filesystem::path(path).parent_path().string();
}

/* The first of the candidates that exists, else the last one. */
std::string firstExisting(std::initializer_list<std::string> candidates)
{
    // Holds the latest non-empty candidate, so an empty one at the end of the list cannot wipe out
    // a usable path.
    std::string last;
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        // With an error_code, exists() reports a failure instead of throwing, and a path that
        // cannot be examined counts as absent.
        std::error_code ignored;
        if (std::filesystem::exists(candidate, ignored)) return candidate;
        last = candidate;
    }
    // This path was not found either; it is "" only when no candidate had any text.
    return last;
}

}  // namespace

// The literals join into one string with static storage, so the caller must not free it. The
// option names are spelled again in parseOptions(), and the two have to be changed together.
const char* usageText(void)
{
    return "usage: tessivar-host [--samples DIR] [--script FILE] [--interactive]\n"
           "                     [--disk DIR | --keep-disk] [--module LIBRARY] [--resources FILE]\n"
           "Drives the plug-in (libtessivar.so) on a simulated host whose disk holds the\n"
           "samples: C:\\Host\\fminit has the templates, C:\\Home\\letter.doc the user's\n"
           "document.  Commands come from the script, then (with --interactive, or with\n"
           "no script) from standard input; 'help' lists them.\n"
           "  --samples DIR      the samples folder (default: samples of the source tree)\n"
           "  --script FILE      run the commands of FILE first\n"
           "  --interactive      go on with standard input after the script: at a prompt\n"
           "                     on a terminal, as more of the script from a pipe or file\n"
           "  --disk DIR         keep the simulated disk in DIR: made from the samples the\n"
           "                     first time, used as it is (library and all) afterwards;\n"
           "                     only DIR itself is made, and one session uses it at a\n"
           "                     time (a second is refused; a dead session's lock is\n"
           "                     taken over)\n"
           "  --keep-disk        keep the temporary disk's folder when the session ends\n"
           "  --module LIBRARY   the plug-in to load (default: libtessivar.so built with it)\n"
           "  --resources FILE   the dialog resources (default: the built tessivar.res)\n"
           "At the prompt, Ctrl-C abandons the line being typed; Ctrl-C or Ctrl-D cancels\n"
           "an OK/cancel question or a prompt, and asks a yes/no question again (a second\n"
           "Ctrl-D in a row answers no); quit or Ctrl-D ends the session, after asking\n"
           "when documents have unsaved changes.  Without --disk the simulated disk is\n"
           "removed at the end, also when a signal or a closed output ends the session.\n"
           "In a script, a question or prompt with no answer queued is answered no or\n"
           "cancel, with an error line, and save replaces a file only with --replace.\n"
           "Exit status: 0, 1 when a line of the script or of piped input was in error,\n"
           "2 when the host could not be set up (a script that is not text or is a\n"
           "folder, a --disk folder that holds something else or another session uses),\n"
           "130 when Ctrl-C stopped a script, 129 on a hang-up, 143 when terminated\n"
           "(SIGTERM), 141 when the output was closed.\n";
}

// Reads argv in one pass and fills in defaults only once the whole line is accepted, so after a
// false return the options may be half filled. --help only sets its flag: a later unknown option
// still fails the parse.
bool parseOptions(int argc, char** argv, CliOptions* options, std::string* error)
{
    *options = CliOptions{};
    // The field that the next argument fills, or null while an option name is expected. For
    // "--script a.txt" the first round points it at options->script, and the second stores a.txt
    // there and sets it back to null.
    std::string* valueFor = nullptr;
    const char* optionName = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // A value is taken as it stands, even with leading dashes: "--script --help" names a
        // script called --help.
        if (valueFor != nullptr) {
            *valueFor = arg;
            valueFor = nullptr;
            // An empty disk means a temporary one, so an empty value cannot be let through as a
            // folder. The check for a second --disk also relies on this.
            if (strcmp(optionName, "--disk") == 0 && options->disk.empty()) {
                *error = "option --disk needs a folder";
                return false;
            }
            continue;
        }
        if (strcmp(arg, "--disk") == 0 && (!options->disk.empty() || options->keepDisk)) {
            /* The usage gives them as alternatives: one disk, kept. */
            *error = options->keepDisk ? "--disk and --keep-disk are alternatives: a --disk folder is kept anyway"
                                       : "--disk is given twice: the session has one disk";
            return false;
        }
        // Catches "--disk d --keep-disk"; the opposite order is caught by the test above.
        if (strcmp(arg, "--keep-disk") == 0 && !options->disk.empty()) {
            *error = "--disk and --keep-disk are alternatives: a --disk folder is kept anyway";
            return false;
        }
        if (strcmp(arg, "--samples") == 0) valueFor = &options->samples;
        else if (strcmp(arg, "--script") == 0) valueFor = &options->script;
        else if (strcmp(arg, "--module") == 0) valueFor = &options->module;
        else if (strcmp(arg, "--resources") == 0) valueFor = &options->resources;
        else if (strcmp(arg, "--disk") == 0) valueFor = &options->disk;
        else if (strcmp(arg, "--interactive") == 0) options->interactive = true;
        else if (strcmp(arg, "--keep-disk") == 0) options->keepDisk = true;
        else if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) options->help = true;
        else {
            *error = std::string("unknown option ") + arg + " (--help lists the options)";
            return false;
        }
        // Points into argv and is set for flags too, but it is read only while valueFor is
        // waiting.
        optionName = arg;
    }
    // The arguments ran out right after an option that takes a value, as in a final "--script".
    if (valueFor != nullptr) {
        *error = std::string("option ") + optionName + " needs a value";
        return false;
    }

    /* dlopen() looks a name without a slash up on the library path, not
    ** here: a module named from the current folder is named by its path. */
    if (!options->module.empty()) {
        // If the path cannot be made absolute, the module stays as typed. lexically_normal() works
        // on the text alone, without following symbolic links: from /a/b, "../c/./m.so" becomes
        // /a/c/m.so.
        std::error_code failed;
        std::filesystem::path absolute = std::filesystem::absolute(options->module, failed);
        if (!failed) options->module = absolute.lexically_normal().string();
    }
    // Files beside the executable win over the build paths, which remain as the fallback when
    // neither exists.
    std::string here = executableFolder();
    if (options->module.empty())
        options->module = firstExisting({here.empty() ? "" : here + "/libtessivar.so", buildModulePath});
    if (options->resources.empty())
        options->resources = firstExisting(
            {here.empty() ? "" : here + "/resources/tessivar.res", buildResourcesPath});
    // "samples" is relative to the current folder, so the default depends on where the program is
    // run.
    if (options->samples.empty())
        options->samples = firstExisting({"samples", std::string(buildSourceDir) + "/samples"});
    return true;
}
