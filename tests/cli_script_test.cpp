// tessivar-host run on scripts, as a user's script or a CI job runs it: the
// exit status, the error lines, the disk it keeps or removes, and what it
// refuses before it starts.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostsim/build_paths.h"

#ifdef TESSIVAR_HAVE_HOST

namespace {

struct HostRun {
    int         status;   // the exit status; -1 when it did not exit
    std::string out;      // standard output
    std::string err;      // standard error
};

// A folder of the test's own, removed after.
struct Folder {
    std::string path;

    Folder()
    {
        char name[] = "/tmp/tessivar-script-XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
        return path + "/" + name;
    }
};

std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The host with these arguments, input from /dev/null.
HostRun runHost(const Folder& folder, const std::string& arguments)
{
    std::string command = "'" + std::string(buildHostPath) + "' " + arguments + " </dev/null >'" + folder.path +
                          "/out' 2>'" + folder.path + "/err'";
    int status = system(command.c_str());
    return HostRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(folder.path + "/out"),
               readAll(folder.path + "/err")};
}

std::string samples()
{
    return "--samples '" + std::string(buildSourceDir) + "/samples'";
}

int countLines(const std::string& text, const std::string& start)
{
    int count = 0;
    for (size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; at++) count++;
    return count + (text.rfind(start, 0) == 0 ? 1 : 0);
}

std::string lastLine(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

// A script that did not queue an answer does not agree to an overwrite: the
// question gets no, an error line says so, and the script fails.
TEST(CliScript, AQuestionWithNothingQueuedIsAnsweredNoAndFailsTheScript)
{
    Folder folder;
    std::string script = folder.write("overwrite.txt",
                                      "start\n"
                                      "open C:\\Home\\letter.doc\n"
                                      "select \"Yours sincerely,\"\n"
                                      "reply \"Warranty\"\n"
                                      "command NewExpression\n"
                                      "close --discard\n"
                                      "dir C:\\Home\n");
    HostRun run = runHost(folder, samples() + " --script '" + script + "'");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("  question (OK/cancel): This will overwrite the <Warranty> expression\n"
                                              "    -> cancel (nothing queued)\n"
                                              "error: the plug-in's OK/cancel question had no answer queued and "
                                              "got cancel (queue one with answer)\n")) << run.out;
    EXPECT_EQ(1, countLines(run.out, "error:")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("vorn.lib")) << "the library was not written:\n" << run.out;
    EXPECT_EQ("", run.err);
}

// The end of a script with a document the user changed and did not save:
// named in an error line; the last line tells what became of the disk.
TEST(CliScript, UnsavedChangesAtTheEndAreNamedAndTheDisksFateIsTheLastLine)
{
    Folder folder;
    const struct {
        const char* what;
        const char* script;
        int         status;
        int         errors;
    } cases[] = {
        {"unsaved", "open C:\\Home\\letter.doc\nselect customer\ntype reader\n", 1, 1},
        {"unsaved, then quit", "open C:\\Home\\letter.doc\nselect customer\ntype reader\nquit\necho not run\n", 1, 1},
        {"saved", "open C:\\Home\\letter.doc\nselect customer\ntype reader\nsave\n", 0, 0},
        {"discarded", "open C:\\Home\\letter.doc\nselect customer\ntype reader\nclose --discard\n", 0, 0},
    };
    for (const auto& c : cases) {
        HostRun run = runHost(folder, samples() + " --script '" + folder.write("s.txt", c.script) + "'");
        EXPECT_EQ(c.status, run.status) << c.what << "\n" << run.out;
        EXPECT_EQ(c.errors, countLines(run.out, "error: the session ends with unsaved changes in C:\\Home\\letter.doc"))
            << c.what << "\n" << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("not run\n")) << c.what;
        EXPECT_EQ("tessivar-host: the simulated disk was removed", lastLine(run.out)) << c.what;
    }
}

// --disk DIR: made from the samples the first time, used as it is after, so
// the expression a session stored is in the next session's library.
TEST(CliScript, ADiskFolderKeepsTheLibraryFromOneSessionToTheNext)
{
    Folder folder;
    std::string disk = folder.path + "/disk";
    std::string store = folder.write("store.txt",
                                     "start\n"
                                     "open C:\\Home\\letter.doc\n"
                                     "select \"Yours sincerely,\"\n"
                                     "reply \"Closing\"\n"
                                     "command NewExpression\n");
    HostRun first = runHost(folder, samples() + " --disk '" + disk + "' --script '" + store + "'");
    EXPECT_EQ(0, first.status) << first.out;
    EXPECT_EQ("tessivar-host: the simulated disk is kept in " + disk, lastLine(first.out));
    EXPECT_TRUE(std::filesystem::exists(disk + "/c/Home/vorn.lib"));

    std::string look = folder.write("look.txt", "start\nlist\n");
    HostRun second = runHost(folder, samples() + " --disk '" + disk + "' --script '" + look + "'");
    EXPECT_EQ(0, second.status) << second.out;
    EXPECT_NE(std::string::npos, second.out.find("the simulated disk of " + disk + ", as the last session left it\n"))
        << second.out;
    EXPECT_NE(std::string::npos, second.out.find("C:\\Home\\vorn.lib holds 17 expressions")) << second.out;
    EXPECT_NE(std::string::npos, second.out.find("\"Closing\"")) << second.out;

    // A folder holding something else is not taken for a disk, nor filled.
    std::string other = folder.path + "/other";
    std::filesystem::create_directories(other);
    std::ofstream(other + "/notes.txt") << "mine\n";
    HostRun refused = runHost(folder, samples() + " --disk '" + other + "' --script '" + look + "'");
    EXPECT_EQ(2, refused.status);
    EXPECT_EQ("tessivar-host: --disk " + other + " holds other files and no simulated disk (no folder c): "
              "name a new or empty folder\n", refused.err);
    EXPECT_FALSE(std::filesystem::exists(other + "/c"));
    EXPECT_TRUE(std::filesystem::exists(other + "/notes.txt"));
}

// Closing the edit window hides it, and for a loaded expression the
// plug-in asks nothing: the step tells that what the user typed there was
// not stored, and tells nothing once Save has stored it (Save hides the
// window too: the next expression loaded is closed unchanged).  The typed text
// keeps the blanks its quotes hold.
TEST(CliScript, ClosingTheEditWindowTellsOfTypingNotStored)
{
    Folder folder;
    const char* note = "  the edit window's changes were not stored in the library (saving the edit window stores them)\n";
    const struct {
        const char* what;
        const char* between;   // after the typing, before the close
        bool        told;
    } cases[] = {
        {"typed, then closed", "", true},
        {"typed and stored, another loaded and closed", "click 1\npick 2\nclick 3\n", false},
    };
    for (const auto& c : cases) {
        std::string script = std::string("start\ncommand ExpressionLib\npick 1\nclick 3\nselect \"30 minutes\"\n"
                                         "type \"  45 minutes  \"\n") +
                             c.between + "close editor\n";
        HostRun run = runHost(folder, samples() + " --script '" + folder.write("edit.txt", script) + "'");
        EXPECT_EQ(0, run.status) << c.what << "\n" << run.out;
        EXPECT_NE(std::string::npos, run.out.find("Para: CAUTION: Hot surface. Allow the unit to cool for   45 minutes  |"))
            << c.what << "\n" << run.out;
        size_t close = run.out.find("> close editor\n");
        ASSERT_NE(std::string::npos, close) << run.out;
        EXPECT_EQ(c.told, run.out.find(note, close) != std::string::npos) << c.what << "\n" << run.out;
    }
}

// A script that is not text is refused in one line, its bytes not echoed.
TEST(CliScript, AScriptThatIsNotTextIsRefusedInOneLine)
{
    // The start of a program, as a person might name one by mistake (the
    // host itself may be a wrapper script, as under an emulator).
    Folder folder;
    std::string program = folder.path + "/program";
    {
        std::ofstream out(program, std::ios::binary);
        out.write("\x7f" "ELF\x01\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x03\0echo lost\n", 29);
    }
    HostRun run = runHost(folder, samples() + " --script '" + program + "'");
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("tessivar-host: the script " + program + " is not text (it holds NUL bytes): it is not run\n",
              run.err);
}

// A samples folder that lacks what the disk is made from names each file.
TEST(CliScript, EachMissingSampleIsNamed)
{
    Folder folder;
    std::string partial = folder.path + "/samples";
    std::filesystem::create_directories(partial);
    std::filesystem::copy_file(std::string(buildSourceDir) + "/samples/editor.tpl", partial + "/editor.tpl");
    HostRun run = runHost(folder, "--samples '" + partial + "' --script /dev/null");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("warning: no exprlib.tpl in " + partial +
                                              ": the plug-in's library template is not on the simulated disk\n"))
        << run.out;
    EXPECT_NE(std::string::npos, run.out.find("warning: no letter.doc in " + partial +
                                              ": the user's letter is not on the simulated disk\n"))
        << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("no editor.tpl")) << run.out;
}

}  // namespace

#endif
