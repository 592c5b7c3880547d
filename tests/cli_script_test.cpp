// tessivar-host run on scripts, as a user's script or a CI job runs it: the
// exit status, the error lines, the disk it keeps or removes, and what it
// refuses before it starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// The host with these arguments, run in the test's folder, input from
// /dev/null.
HostRun runHost(const Folder& folder, const std::string& arguments)
{
    std::string command = "cd '" + folder.path + "' && '" + std::string(buildHostPath) + "' " + arguments +
                          " </dev/null >'" + folder.path + "/out' 2>'" + folder.path + "/err'";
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

// The command-line host reading its commands from a pipe that stays open,
// as a person's session does: started with the arguments, and with TMPDIR
// when tmp is given; its output is read back from a second pipe.
struct PipedHost {
    pid_t       pid = -1;
    int         input = -1;    // what the host reads
    int         output = -1;   // what it writes
    std::string out;           // what it wrote so far
};

PipedHost startPipedHost(const std::vector<std::string>& arguments, const std::string& tmp = "")
{
    PipedHost host;
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return host;
    std::vector<char*> argv{(char*)buildHostPath};
    for (const std::string& argument : arguments) argv.push_back((char*)argument.c_str());
    argv.push_back(nullptr);
    host.pid = fork();
    if (host.pid == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        close(input[1]);
        close(output[0]);
        if (!tmp.empty()) setenv("TMPDIR", tmp.c_str(), 1);
        execv(buildHostPath, argv.data());
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    host.input = input[1];
    host.output = output[0];
    return host;
}

// Reads what the host writes until its output holds text, or ends, or
// stays silent for ten seconds; "" reads to the end.
void readHostUntil(PipedHost* host, const std::string& text)
{
    char buffer[4096];
    struct pollfd ready = {host->output, POLLIN, 0};
    while ((text.empty() || host->out.find(text) == std::string::npos) && poll(&ready, 1, 10000) > 0) {
        ssize_t got = read(host->output, buffer, sizeof buffer);
        if (got <= 0) break;
        host->out.append(buffer, (size_t)got);
    }
}

// The host has read its first command once it echoes it: it then waits
// for the next one.
bool hostReady(PipedHost* host)
{
    if (write(host->input, "echo ready\n", 11) != 11) return false;
    readHostUntil(host, "\nready\n");
    return host->out.find("\nready\n") != std::string::npos;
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
    // The new expression the user would not store stays in the edit window,
    // on screen: the session ends with it unsaved, which the host names too.
    EXPECT_EQ(2, countLines(run.out, "error:")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("error: the session ends with the edit window's changes to \"Warranty\", "
                                              "not stored in the library")) << run.out;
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

// The output a script printed after one of its lines: from "> line" to the
// next line the script runs.
std::string afterLine(const std::string& out, const std::string& line)
{
    size_t at = out.find("> " + line + "\n");
    if (at == std::string::npos) return "(the line was not run)";
    at += line.size() + 3;
    size_t next = out.find("\n> ", at - 1);
    return out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
}

// A file of this machine opened on a disk that holds a file of that name:
// the disk's file stays as the earlier session saved it and the copy takes
// a free name; the library the plug-in has open is neither replaced nor
// made the user's document; a copy that is on the disk already is opened.
TEST(CliScript, OpeningAFileOfThisMachineNeverReplacesOneOfTheDisk)
{
    Folder folder;
    std::string disk = folder.path + "/disk";
    std::string first = folder.write("first.txt",
                                     "start\n"
                                     "open C:\\Home\\letter.doc\n"
                                     "select \"Yours sincerely,\"\n"
                                     "reply \"Closing\"\n"
                                     "command NewExpression\n"
                                     "select customer\n"
                                     "type reader\n"
                                     "save\n");
    HostRun saved = runHost(folder, samples() + " --disk '" + disk + "' --script '" + first + "'");
    ASSERT_EQ(0, saved.status) << saved.out;

    std::string library = folder.write("vorn.lib", readAll(std::string(buildSourceDir) + "/samples/exprlib.tpl"));
    std::string letter = std::string(buildSourceDir) + "/samples/letter.doc";
    std::string second = folder.write("second.txt",
                                      "start\n"
                                      "open " + letter + "\n"
                                      "open " + library + "\n"
                                      "docs\n"
                                      "list\n"
                                      "open C:\\Home\\vorn.lib\n"
                                      "activate library\n"
                                      "close --discard vorn-2.lib\n"
                                      "open " + letter + "\n");
    HostRun run = runHost(folder, samples() + " --disk '" + disk + "' --script '" + second + "'");
    EXPECT_EQ(1, run.status) << run.out;
    EXPECT_EQ(0u, afterLine(run.out, "open " + letter)
                      .find("  copied " + letter + " to C:\\Home\\letter-2.doc (C:\\Home\\letter.doc is another "
                            "file, kept as it is)\n"))
        << run.out;
    EXPECT_NE(std::string::npos, afterLine(run.out, "open " + library)
                                     .find("  copied " + library + " to C:\\Home\\vorn-2.lib (C:\\Home\\vorn.lib is the "
                                           "plug-in's, open hidden, kept as it is)\n"))
        << run.out;
    // The copy is the user's active document; the plug-in's library stays hidden.
    std::string docs = afterLine(run.out, "docs");
    auto docLine = [&docs](const std::string& name) {
        size_t at = docs.find("  " + name + " (id ");
        return at == std::string::npos ? std::string() : docs.substr(at, docs.find('\n', at) - at);
    };
    EXPECT_NE(std::string::npos, docLine("C:\\Home\\vorn-2.lib").find(", active, shown)")) << docs;
    EXPECT_NE(std::string::npos, docLine("C:\\Home\\vorn.lib").find(", hidden)")) << docs;
    std::string list = afterLine(run.out, "list");
    EXPECT_NE(std::string::npos, list.find("C:\\Home\\vorn.lib holds 17 expressions")) << list;
    EXPECT_NE(std::string::npos, list.find("\"Closing\"")) << list;
    EXPECT_EQ(0u, afterLine(run.out, "open C:\\Home\\vorn.lib").find("error: C:\\Home\\vorn.lib is open hidden, as the plug-in keeps it"))
        << run.out;
    EXPECT_EQ(0u, afterLine(run.out, "activate library").find("error: C:\\Home\\vorn.lib is hidden: the user has no window of it to activate"))
        << run.out;
    // The letter-2.doc the copy made is the same file: opened, not copied again.
    std::string again = run.out.substr(run.out.rfind("> open " + letter + "\n"));
    EXPECT_NE(std::string::npos, again.find("  C:\\Home\\letter-2.doc holds " + letter + " already\n")) << again;
    EXPECT_EQ(std::string::npos, again.find("letter-3.doc")) << again;
    EXPECT_EQ(2, countLines(run.out, "error:")) << run.out;

    EXPECT_NE(std::string::npos, readAll(disk + "/c/Home/letter.doc").find("Dear reader")) << "the saved letter stays";
    EXPECT_EQ(readAll(letter), readAll(disk + "/c/Home/letter-2.doc"));
    EXPECT_NE(std::string::npos, readAll(disk + "/c/Home/vorn.lib").find("Closing")) << "the library stays";
}

// Mistakes answered with what to do instead, and what a person typing
// the lines sees; each line's output runs to the next line.
TEST(CliScript, EachMistakeIsNamedWithWhatToDoInstead)
{
    Folder folder;
    const struct {
        const char* line;
        const char* said;   // the start of what follows the line
    } cases[] = {
        {"start", "  started"},
        {"command 776", "  command 776 InsertExpression (Quick Insert)\n"
                        "  there is no active document for Quick Insert to work on (open one first)\n"},
        {"command 777", "  command 777 NewExpression (Quick New)\n"
                        "  there is no active document for Quick New to work on (open one first)\n"},
        {"open letter.doc", "error: no file letter.doc on this machine; the simulated disk has C:\\Home\\letter.doc "
                            "(open C:\\Home\\letter.doc)\n"},
        {"open c:\\home\\LETTER.DOC", "  document C:\\Home\\letter.doc (id "},
        {"open C:/Home/letter.doc", "  C:\\Home\\letter.doc is open already; it is the active document now\n"},
        {"open C:\\Home\\..\\Home\\.\\letter.doc", "  C:\\Home\\letter.doc is open already; it is the active document now\n"},
        {"save D:\\x.doc", "error: cannot save D:\\x.doc: the simulated disk has no drive D: (its only drive is C:)\n"},
        {"save C:\\Home\\", "error: cannot save C:\\Home\\: that names a folder, not a file (save C:\\Home\\copy.doc)\n"},
        {"save C:\\Home", "error: cannot save C:\\Home: that is a folder of the simulated disk, not a file "
                          "(save C:\\Home\\copy.doc)\n"},
        {"cat", "error: cat needs a file of the simulated disk: cat C:\\Home\\vorn.lib (dir lists them)\n"},
        {"cat C:\\Home", "error: C:\\Home is a folder (dir C:\\Home lists it)\n"},
        {"cat letter.doc", "error: no file letter.doc on the simulated disk (cat C:\\Home\\letter.doc)\n"},
        {"\"Quick Insert", "error: a quote is not closed: \"Quick Insert\n"},
        {"key 999999", "  key 999999: not taken by the plug-in; the simulated host has no function of that code, "
                       "so nothing else happens\n"},
        {"quit now", "error: quit takes nothing after it: \"now\" is not run (help lists the commands)\n"},
        {"caret 115", "  document C:\\Home\\letter.doc"},
        {"type Regards", "  typed \"Regards\" into the document\n"},
        {"close --discard", "  its unsaved changes are discarded\n"},
        {"reply \"Unasked\"", "  the next prompt will be answered \"Unasked\"\n"},
    };
    std::string script;
    for (const auto& c : cases) script += std::string(c.line) + "\n";
    HostRun run = runHost(folder, samples() + " --script '" + folder.write("mistakes.txt", script) + "'");
    EXPECT_EQ(1, run.status) << run.out;
    for (const auto& c : cases) EXPECT_EQ(0u, afterLine(run.out, c.line).find(c.said)) << c.line << "\n" << run.out;
    // quit now did not end the session; text typed between the letter's
    // paragraphs is a line of its own, not the whole letter on one.
    bool ownLine = false;
    std::string typed = afterLine(run.out, "type Regards");
    for (size_t at = 0, end; (end = typed.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string shown = typed.substr(at, end - at);
        if (shown.find("text: Regards") != std::string::npos) ownLine = shown.find("Thank you") == std::string::npos;
    }
    EXPECT_TRUE(ownLine) << typed;
    // The reply no prompt took is named at the end.
    EXPECT_NE(std::string::npos, run.out.find("error: the session ends with answers queued that the plug-in never "
                                              "asked for: reply \"Unasked\"\n"))
        << run.out;
    EXPECT_EQ(10, countLines(run.out, "error:")) << run.out;
}

// Quick Insert's typing as help and the README tell it, on the sample
// library: each text is matched on its own; the same first byte again
// steps to the next name with that byte, compared exactly, so c does not
// step where the names begin with C, and P, Pr, Pro alternate.
TEST(CliScript, QuickInsertTypingDoesWhatHelpSays)
{
    Folder folder;
    const struct {
        const char* typed;
        const char* candidate;
    } steps[] = {
        {"C", "Caution Hot Surface"}, {"C", "Company Name"},    {"C", "Copyright"},
        {"c", "Caution Hot Surface"}, {"c", "Caution Hot Surface"},
        {"P", "Product Name"},        {"Pr", "Product Version"}, {"Pro", "Product Name"},
    };
    std::string script = "start\nopen C:\\Home\\letter.doc\ncommand 776\n";
    for (const auto& step : steps) script += std::string("type ") + step.typed + "\n";
    script += "key escape\n";
    HostRun run = runHost(folder, samples() + " --script '" + folder.write("quick.txt", script) + "'");
    EXPECT_EQ(0, run.status) << run.out;
    size_t at = run.out.find("> command 776\n");
    for (const auto& step : steps) {
        at = run.out.find(std::string("> type ") + step.typed + "\n", at);
        ASSERT_NE(std::string::npos, at) << step.typed << "\n" << run.out;
        size_t next = run.out.find("\n> ", at + 1);
        ASSERT_NE(std::string::npos, next) << run.out;
        std::string said = run.out.substr(at, next + 1 - at);
        EXPECT_NE(std::string::npos, said.find(std::string("status line: \"Exp: ") + step.candidate + "\"\n"))
            << step.typed << "\n" << said;
        at = next;
    }
}

// --disk names one disk folder, kept: twice, or with --keep-disk, is
// refused; so is a folder whose folder c is not a disk.
TEST(CliScript, DiskOptionsThatNameNoOneDiskAreRefused)
{
    Folder folder;
    std::string other = folder.path + "/other";
    std::filesystem::create_directories(other + "/c/photos");
    std::ofstream(other + "/notes.txt") << "mine\n";
    const struct {
        std::string options;
        std::string error;
    } cases[] = {
        {"--disk '" + folder.path + "/a' --disk '" + folder.path + "/b'",
         "tessivar-host: --disk is given twice: the session has one disk\n"},
        {"--disk '" + folder.path + "/a' --keep-disk",
         "tessivar-host: --disk and --keep-disk are alternatives: a --disk folder is kept anyway\n"},
        {"--keep-disk --disk '" + folder.path + "/a'",
         "tessivar-host: --disk and --keep-disk are alternatives: a --disk folder is kept anyway\n"},
        {"--disk '" + other + "'",
         "tessivar-host: --disk " + other + " holds a folder c that is no simulated disk (no c/Host/fminit, "
         "where a disk keeps the templates): name a new or empty folder\n"},
        {"--disk '" + folder.path + "/a/deep/disk'",
         "tessivar-host: --disk " + folder.path + "/a/deep/disk: there is no folder " + folder.path +
         "/a/deep to make it in (only the last folder of the path is made)\n"},
        {"--script '" + folder.path + "'",
         "tessivar-host: the script " + folder.path + " is a folder, not a file of commands: it is not run\n"},
    };
    for (const auto& c : cases) {
        HostRun run = runHost(folder, samples() + " --script /dev/null " + c.options);
        EXPECT_EQ(2, run.status) << c.options;
        EXPECT_EQ(c.error, run.err) << c.options;
        EXPECT_EQ("", run.out) << c.options;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/a"));
    EXPECT_FALSE(std::filesystem::exists(other + "/c/Host")) << "the folder is not filled";
}

// Every way a session is cut short leaves no disk behind: a closed output
// (head has read what it wanted), a hang-up, a request to terminate.  The
// exit status tells which, as a signal's own would.
TEST(CliScript, ASessionCutShortRemovesItsDisk)
{
    Folder folder;
    std::string disks = folder.path + "/tmp";
    std::filesystem::create_directories(disks);

    // More output than a pipe holds: the host writes on after head is gone.
    std::string script;
    for (int i = 0; i < 4000; i++) script += "echo line " + std::to_string(i) + " of a long session\n";
    std::string path = folder.write("long.txt", script);
    std::string command = "TMPDIR='" + disks + "' bash -c '\"$0\" --samples \"$1\" --script \"$2\" </dev/null 2>\"$3\" "
                          "| head -3 >/dev/null; echo ${PIPESTATUS[0]} >\"$4\"' '" + std::string(buildHostPath) +
                          "' '" + std::string(buildSourceDir) + "/samples' '" + path + "' '" + folder.path + "/err' '" +
                          folder.path + "/status'";
    ASSERT_EQ(0, system(command.c_str()));
    EXPECT_EQ("141\n", readAll(folder.path + "/status"));
    EXPECT_EQ("tessivar-host: the output was closed; the session ends\n", readAll(folder.path + "/err"));
    EXPECT_TRUE(std::filesystem::is_empty(disks)) << "the disk is left behind";

    const struct {
        int         signal;
        int         status;
        const char* said;
    } signals[] = {
        {SIGTERM, 143, "tessivar-host: terminated; the session ends\n"},
        {SIGHUP, 129, "tessivar-host: hung up; the session ends\n"},
    };
    std::string samples = std::string(buildSourceDir) + "/samples";
    for (const auto& c : signals) {
        // The host waits for its next command when the signal comes.
        PipedHost host = startPipedHost({"--samples", samples}, disks);
        ASSERT_GE(host.pid, 0);
        ASSERT_TRUE(hostReady(&host)) << host.out;
        EXPECT_FALSE(std::filesystem::is_empty(disks)) << "the disk is there while the session runs";
        ASSERT_EQ(0, kill(host.pid, c.signal));
        readHostUntil(&host, "");
        int status = 0;
        ASSERT_EQ(host.pid, waitpid(host.pid, &status, 0));
        close(host.input);
        close(host.output);
        const std::string& out = host.out;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.said << status;
        EXPECT_NE(std::string::npos, out.find(c.said)) << out;
        EXPECT_EQ("tessivar-host: the simulated disk was removed", lastLine(out)) << out;
        EXPECT_TRUE(std::filesystem::is_empty(disks)) << c.said << "the disk is left behind";
    }
}

// Every file of a kept disk that holds a library and a changed letter keeps
// its bytes: save refuses the plug-in's files and a file it would replace
// unasked, open copies no file that is not a document, and the sample
// session (run.sh's) does not run on a letter that is not as shipped.
TEST(CliScript, NoFileOfTheDiskIsReplacedUnasked)
{
    Folder folder;
    std::string disk = folder.path + "/disk";
    HostRun made = runHost(folder, samples() + " --disk '" + disk + "' --script '" +
                                       folder.write("make.txt", "start\n"
                                                                "open C:\\Home\\letter.doc\n"
                                                                "select \"Yours sincerely,\"\n"
                                                                "reply \"Closing\"\n"
                                                                "command NewExpression\n"
                                                                "select customer\n"
                                                                "type reader\n"
                                                                "save\n") + "'");
    ASSERT_EQ(0, made.status) << made.out;
    auto files = [&disk]() {
        std::map<std::string, std::string> contents;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(disk))
            if (entry.is_regular_file()) contents[entry.path().string()] = readAll(entry.path().string());
        return contents;
    };
    std::map<std::string, std::string> before = files();

    std::string source = std::string(buildSourceDir);
    const struct {
        const char* line;
        const char* said;   // the start of what follows the line
    } cases[] = {
        {"open C:\\Home\\letter.doc", "  document C:\\Home\\letter.doc"},
        {"save C:\\Home\\vorn.lib", "error: cannot save C:\\Home\\vorn.lib: that is the plug-in's library, which "
                                    "the user's save never replaces (save under another name)\n"},
        {"save c:\\host\\FMINIT\\editor.tpl", "error: cannot save C:\\Host\\fminit\\editor.tpl: that is the plug-in's "
                                               "edit window template, which the user's save never replaces"},
        {"save C:\\Home\\copy.doc", "  saved C:\\Home\\copy.doc\n"},
        {"save C:\\Home\\LETTER.DOC", "error: cannot save over C:\\Home\\letter.doc: the disk holds that file already, "
                                      "and a script replaces a file only when it says so (save --replace "
                                      "C:\\Home\\letter.doc)\n"},
        {"save C:\\Home\\..\\Home\\.\\letter.doc", "error: cannot save over C:\\Home\\letter.doc"},
        {"open C:\\Home\\letter.doc", "  document C:\\Home\\letter.doc"},
        {"open C:\\Home\\..\\Home\\letter.doc", "  C:\\Home\\letter.doc is open already"},
        {"start", "  started"},
        {"save c:\\home\\VORN.LIB", "error: C:\\Home\\vorn.lib is hidden: the user has no window of it to save\n"},
        {"list", "  C:\\Home\\vorn.lib holds 17 expressions"},
    };
    std::string script;
    for (const auto& c : cases) script += std::string(c.line) + "\n";
    std::string malformed = source + "/tests/cli/malformed.doc";
    script += "open " + malformed + "\nclose --discard copy.doc\n";
    HostRun run = runHost(folder, samples() + " --disk '" + disk + "' --script '" + folder.write("try.txt", script) + "'");
    EXPECT_EQ(1, run.status) << run.out;
    for (const auto& c : cases) EXPECT_EQ(0u, afterLine(run.out, c.line).find(c.said)) << c.line << "\n" << run.out;
    EXPECT_NE(std::string::npos, afterLine(run.out, "open " + malformed)
                                     .find("error: " + malformed + " is not a document: ")) << run.out;
    EXPECT_NE(std::string::npos, afterLine(run.out, "open " + malformed).find("(it was not copied to the disk)\n"))
        << run.out;

    // The sample session as run.sh runs it, in a tree whose build is there.
    std::string tree = folder.path + "/tree";
    std::filesystem::create_directories(tree + "/scripts");
    std::filesystem::create_directories(tree + "/bin");
    std::filesystem::create_directories(tree + "/build/release");
    std::filesystem::copy_file(source + "/scripts/run.sh", tree + "/scripts/run.sh");
    std::filesystem::create_directory_symlink(source + "/samples", tree + "/samples");
    std::filesystem::create_symlink(buildHostPath, tree + "/build/release/tessivar-host");
    folder.write("tree/scripts/install-missing.sh", "#!/bin/sh\nexit 0\n");
    folder.write("tree/bin/cmake", "#!/bin/sh\nexit 0\n");
    for (const char* tool : {"tree/scripts/install-missing.sh", "tree/bin/cmake"})
        std::filesystem::permissions(folder.path + "/" + tool, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    std::string command = "cd '" + folder.path + "' && PATH='" + tree + "/bin':\"$PATH\" '" + tree +
                          "/scripts/run.sh' --disk disk </dev/null >out 2>err";
    int status = system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ("run.sh: the sample session works on the letter as shipped, and C:\\Home\\letter.doc on the disk disk "
              "differs from it (a session changed it): the session is not run, and the disk is left as it is. Go on "
              "with this disk at the prompt with --script /dev/null, or give the sample session a new --disk folder.\n",
              readAll(folder.path + "/err"));

    std::map<std::string, std::string> after = files();
    for (const auto& file : before) EXPECT_EQ(file.second, after[file.first]) << file.first << " changed";
    std::vector<std::string> added;
    for (const auto& file : after)
        if (before.count(file.first) == 0) added.push_back(file.first.substr(disk.size()));
    EXPECT_EQ(std::vector<std::string>({"/c/Home/copy.doc"}), added);
}

// A session on a --disk folder while it runs: a second one on that disk
// is refused, naming the first; after it ends the disk is free, and a lock
// whose session died is taken over with a line that says so.
TEST(CliScript, ADiskIsUsedByOneSessionAtATime)
{
    Folder folder;
    std::string disk = folder.path + "/disk";
    std::string samples = std::string(buildSourceDir) + "/samples";
    PipedHost host = startPipedHost({"--samples", samples, "--disk", disk});
    pid_t first = host.pid;
    ASSERT_GE(first, 0);
    ASSERT_TRUE(hostReady(&host)) << host.out;

    HostRun second = runHost(folder, "--samples '" + samples + "' --disk disk --script /dev/null");
    EXPECT_EQ(2, second.status) << second.out;
    EXPECT_EQ("tessivar-host: --disk disk is in use by another session (process " + std::to_string(first) +
              "): a disk is used by one session at a time; end that one first, or name another folder\n",
              second.err);
    EXPECT_EQ("", second.out);

    close(host.input);   // the first session's input ends, and so does it
    readHostUntil(&host, "");
    close(host.output);
    int status = 0;
    ASSERT_EQ(first, waitpid(first, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << host.out;

    HostRun free = runHost(folder, "--samples '" + samples + "' --disk disk --script /dev/null");
    EXPECT_EQ(0, free.status) << free.out << free.err;
    EXPECT_EQ(std::string::npos, free.out.find("warning:")) << free.out;

    // A session killed outright leaves its lock; the next one takes it over.
    pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        int never[2];
        if (pipe(never) == 0) dup2(never[0], 0);   // input that never comes
        execl(buildHostPath, buildHostPath, "--samples", samples.c_str(), "--disk", disk.c_str(), (char*)nullptr);
        _exit(127);
    }
    bool locked = false;
    for (int waited = 0; waited < 1000 && !locked; waited++) {
        locked = readAll(disk + "/session.lock") == std::to_string(killed) + "\n";
        if (!locked) usleep(10000);
    }
    kill(killed, SIGKILL);
    ASSERT_EQ(killed, waitpid(killed, &status, 0));
    ASSERT_TRUE(locked) << "the session did not lock its disk";
    HostRun taken = runHost(folder, "--samples '" + samples + "' --disk disk --script /dev/null");
    EXPECT_EQ(0, taken.status) << taken.out << taken.err;
    EXPECT_NE(std::string::npos, taken.out.find("warning: --disk disk was locked by a session that ended without "
                                                "unlocking it (process " + std::to_string(killed) +
                                                "); this session takes the lock over\n"))
        << taken.out;
    EXPECT_FALSE(std::filesystem::exists(disk + "/session.lock")) << "the lock goes with the session";
}

// Input from a pipe after a script, with --interactive, runs as more of the
// script; a byte-order mark at the start of a script is no part of its
// first line.
TEST(CliScript, APipeFollowsTheScriptAndAByteOrderMarkIsSkipped)
{
    Folder folder;
    std::string script = folder.write("bom.txt", "\xEF\xBB\xBF" "echo first\n");
    std::string command = "cd '" + folder.path + "' && printf 'echo piped\\nbogus\\n' | '" +
                          std::string(buildHostPath) + "' " + samples() + " --script bom.txt --interactive >out 2>err";
    int status = system(command.c_str());
    std::string out = readAll(folder.path + "/out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_EQ(0u, afterLine(out, "echo first").find("first\n")) << out;
    EXPECT_EQ(0u, afterLine(out, "echo piped").find("piped\n")) << out;
    EXPECT_EQ(0u, afterLine(out, "bogus").find("error: unknown command \"bogus\"")) << out;
    EXPECT_EQ(1, countLines(out, "error:")) << out;
}

// Steps that once said what was not so: each says the one true thing.
TEST(CliScript, EachStepSaysWhatIsSo)
{
    Folder folder;
    const struct {
        const char* what;
        std::string script;
        int         status;
        std::string said;       // in the output
        std::string notSaid;    // nowhere in it ("" for nothing)
    } cases[] = {
        {"the edit window as the plug-in filled it", "start\ncommand 775\n", 0, "> command 775\n", "unsaved"},
        {"typed into the edit window, not stored", "start\ncommand 775\nselect Corvandel\ntype Xyz\n", 1,
         "error: the session ends with the edit window's changes to \"Address\", not stored in the library (save "
         "editor stores them): they are lost", "editor.tpl: they are lost"},
        {"Insert with nothing selected", "start\nopen C:\\Home\\letter.doc\ncommand ExpressionLib\nclick 0\n", 0,
         "  click 0 \"Insert\" in dialog 1122 \"Expression Library\"\n  nothing the user sees changed; nothing was "
         "selected in the dialog's list (the plug-in made", ""},
        {"typing where text has no place", "open C:\\Home\\letter.doc\nselect 0 1\ntype hello\ndocs\n", 0,
         "  typed \"hello\": it went nowhere in the document\n", "changed (not saved)"},
        {"a quoted command of the plug-in", "start\nopen C:\\Home\\letter.doc\n\"Quick Insert\"\n", 0,
         "  command 776 InsertExpression (Quick Insert)\n", "unknown command"},
        {"a folder of this machine opened", "open " + folder.path + "\n", 1,
         "error: " + folder.path + " is a folder of this machine, not a file", "no file"},
    };
    for (const auto& c : cases) {
        HostRun run = runHost(folder, samples() + " --script '" + folder.write("s.txt", c.script) + "'");
        EXPECT_EQ(c.status, run.status) << c.what << "\n" << run.out;
        EXPECT_NE(std::string::npos, run.out.find(c.said)) << c.what << "\n" << run.out;
        if (!c.notSaid.empty()) EXPECT_EQ(std::string::npos, run.out.find(c.notSaid)) << c.what << "\n" << run.out;
    }
}

}  // namespace

#endif
