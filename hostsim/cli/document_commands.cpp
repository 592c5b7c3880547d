/* Documents as the user handles them in the host: open, look at, make
** active, select in, save and close.  Files are named in the Windows form
** of the simulated disk; a file of this machine is copied onto it first. */
#include <ctype.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>

#include "hostsim/cli/commands.h"
#include "hostsim/cli/document_view.h"
#include "hostsim/cli/machine.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/host_sim.h"
#include "hostsim/platform/sim_charset.h"

namespace {

bool windowsPath(const std::string& path)
{
    return path.size() >= 3 && isalpha((unsigned char)path[0]) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

std::string baseName(const std::string& windowsName)
{
    size_t slash = windowsName.find_last_of("\\/");
    return slash == std::string::npos ? windowsName : windowsName.substr(slash + 1);
}

/* A Windows path as the host writes it: the drive in capitals, \\ between
** its parts, . and .. taken away (C:\\Home\\..\\Home\\letter.doc is
** C:\\Home\\letter.doc); the case of the parts is kept. */
std::string tidyWindowsPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 3; i <= path.size(); i++) {
        char c = i < path.size() ? path[i] : '\\';
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::string tidy = std::string(1, (char)toupper((unsigned char)path[0])) + ":";
    for (const std::string& each : parts) tidy += "\\" + each;
    return parts.empty() ? tidy + "\\" : tidy;
}

/* The name the disk gives a file of that Windows path: tidied, and each
** part that names an entry of the disk spelt as the entry is
** (c:\\home\\LETTER.DOC is C:\\Home\\letter.doc), so that one file has
** one name whichever way it was typed. */
std::string diskSpelling(const std::string& path)
{
    std::string tidy = tidyWindowsPath(path), machinePath;
    std::string drive = simSandboxRoot() + "/" + (char)tolower((unsigned char)tidy[0]);
    if (!simMapPath(tidy.c_str(), &machinePath) || machinePath.compare(0, drive.size(), drive) != 0) return tidy;
    std::string spelt = tidy.substr(0, 2);
    std::string rest = machinePath.substr(drive.size());
    for (size_t at = 0; at < rest.size();) {
        size_t end = rest.find('/', at + 1);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(at + 1, end - at - 1), hostPart;
        SimCharsetProblem problem{0, 0};
        if (!simHostFromUtf8(part, &hostPart, &problem)) return tidy;
        spelt += "\\" + hostPart;
        at = end;
    }
    return spelt.size() == 2 ? spelt + "\\" : spelt;
}

/* An open document named by its path or file name (ignoring case), "library"
** for the library the plug-in keeps, "editor" for its edit window; 0 when
** none is. */
int32_t findDocumentNamed(const std::string& text)
{
    if (sameName(text, "library")) return pluginLibraryDocument();
    if (sameName(text, "editor")) return pluginEditWindow();
    int32_t docId = simFindDocumentByName(text);
    if (docId != 0) return docId;
    for (const SimDocument& doc : simDocs.documents)
        if (doc.open && sameName(text, baseName(doc.name))) return doc.id;
    return 0;
}

/* A file of the simulated disk: the machine's path of a Windows path that
** names a regular file there, or "". */
std::string diskFile(const std::string& windowsName)
{
    std::string machinePath;
    std::error_code failed;
    if (!windowsPath(windowsName) || !simMapPath(windowsName.c_str(), &machinePath)) return std::string();
    return std::filesystem::is_regular_file(machinePath, failed) ? machinePath : std::string();
}

/* A file name given without its drive, as the disk holds it: the user's
** folder first, then the templates'; "" when neither has it. */
std::string diskFileSuggestion(const std::string& typed)
{
    std::string name = baseName(typed);
    for (const char* folder : {CLI_HOME_FOLDER, CLI_FMINIT_FOLDER}) {
        std::string candidate = std::string(folder) + "\\" + name;
        if (!name.empty() && !diskFile(candidate).empty()) return candidate;
    }
    return std::string();
}

/* A document named by the person: its id, a name findDocumentNamed knows,
** "active" or nothing for the active one.  0 after printing an error that
** ends with the hint. */
int32_t documentNamed(const std::string& text, const std::string& hint = "docs lists them")
{
    if (text.empty() || sameName(text, "active")) {
        int32_t active = simActiveDocument();
        if (active == 0) sayError("there is no active document (open one first)");
        return active;
    }
    long number = 0;
    if (numberOutOfRange(text)) {
        sayError(outOfRangeError(text));
        return 0;
    }
    if (parseNumber(text, &number)) {
        if (simDocument((int32_t)number) != nullptr) return (int32_t)number;
        sayError("no open document has the id " + text);
        return 0;
    }
    int32_t docId = findDocumentNamed(text);
    if (docId == 0) sayError("no open document is named " + text + " (" + hint + ")");
    return docId;
}

/* Where a file of this machine goes on the disk: C:\Home under its own
** name, unless the disk holds another file there, or the plug-in keeps a
** document of that name open hidden (its library): those are never
** replaced, and the copy takes the first free name of name-2.ext,
** name-3.ext ...  A file that holds the same bytes already is taken as it
** is (*copy false).  *kept: why the first name was not taken, "" when it
** was.  "" when no name maps onto the disk. */
std::string homeNameFor(const std::string& name, const std::string& contents, bool* copy, std::string* kept)
{
    size_t dot = name.find_last_of('.');
    bool hasExtension = dot != std::string::npos && dot > 0;
    std::string stem = hasExtension ? name.substr(0, dot) : name;
    std::string extension = hasExtension ? name.substr(dot) : std::string();
    kept->clear();
    for (int n = 1; n < 10000; n++) {
        std::string candidate = std::string(CLI_HOME_FOLDER "\\") +
                                (n == 1 ? name : stem + "-" + std::to_string(n) + extension);
        std::string machinePath;
        if (!simMapPath(candidate.c_str(), &machinePath)) return std::string();
        std::error_code failed;
        int32_t open = simFindDocumentByName(candidate);
        bool hidden = open != 0 && !simDocument(open)->visible;
        bool there = std::filesystem::exists(machinePath, failed);
        if (!there && open == 0) {
            *copy = true;
            return candidate;
        }
        if (!hidden && !diskFile(candidate).empty() && simReadFile(candidate) == contents) {
            *copy = false;
            return candidate;
        }
        if (n == 1)
            *kept = hidden ? candidate + " is the plug-in's, open hidden" : candidate + " is another file";
    }
    return std::string();
}

/* A file of this machine to be opened from the disk: where it goes
** (the Windows path to open), whether a copy is to be written there, and
** the line that tells of the copy once the file opened as a document. */
struct HostFileImport {
    std::string target;
    std::string contents;
    bool        copy;
    std::string note;
};

/* Where a file of this machine goes on the disk, never over a file the
** disk holds; false after an error.  Nothing is written yet: a file that is
** not a document is not copied.  The path is typed in the host's
** character set, this machine names its files in UTF-8. */
bool planHostFileImport(const std::string& typedPath, HostFileImport* import)
{
    const std::string& hostPath = typedPath;
    std::string machinePath = simHostToUtf8(typedPath);
    std::error_code failed;
    if (std::filesystem::is_directory(machinePath, failed)) {
        sayError(hostPath + " is a folder of this machine, not a file (open one of its documents: " + hostPath +
                 "/letter.doc)");
        return false;
    }
    if (!std::filesystem::is_regular_file(machinePath, failed)) {
        std::string suggestion = diskFileSuggestion(typedPath);
        if (!suggestion.empty())
            sayError("no file " + hostPath + " on this machine; the simulated disk has " + suggestion +
                     " (open " + suggestion + ")");
        else
            sayError("no file " + hostPath + " on this machine (files of the simulated disk are named from "
                     "their drive, C:\\Home\\letter.doc; dir lists them)");
        return false;
    }
    std::string contents;
    if (!simReadHostFile(machinePath, &contents)) {
        sayError("cannot read " + hostPath);
        return false;
    }
    std::string name;
    SimCharsetProblem problem{0, 0};
    if (!simHostFromUtf8(std::filesystem::path(machinePath).filename().string(), &name, &problem)) {
        sayError("the file name of " + hostPath + " cannot be a name on the host: " + simCharsetProblemText(problem));
        return false;
    }
    bool copy = false;
    std::string kept;
    std::string target = homeNameFor(name, contents, &copy, &kept);
    if (target.empty()) {
        sayError("cannot copy " + hostPath + " to " CLI_HOME_FOLDER ": no free name for it");
        return false;
    }
    *import = HostFileImport{target, contents, copy,
                             copy ? "copied " + hostPath + " to " + target + (kept.empty() ? "" : " (" + kept + ", kept as it is)")
                                  : target + " holds " + hostPath + " already"};
    return true;
}

int32_t activeDocumentOrError(void);

/* Opens the file a HostFileImport planned: the copy is written, opened,
** and taken away again when it is not a document.  The document's id, or 0
** after an error. */
int32_t openHostFile(const std::string& hostPath, const HostFileImport& import)
{
    if (import.copy && !simWriteFile(import.target, import.contents)) {
        sayError("cannot copy " + hostPath + " to " + import.target);
        return 0;
    }
    int32_t code = 0;
    std::string why;
    int32_t docId = simOpenDocumentFile(import.target, true, &code, &why);
    if (docId == 0) {
        std::string machinePath;
        std::error_code ignored;
        if (import.copy && simMapPath(import.target.c_str(), &machinePath)) std::filesystem::remove(machinePath, ignored);
        sayError(hostPath + " is not a document: " + why + (import.copy ? " (it was not copied to the disk)" : ""));
        return 0;
    }
    sayLine(import.note);
    return docId;
}

int32_t activeDocumentOrError(void)
{
    int32_t active = simActiveDocument();
    if (active == 0) sayError("there is no active document (open one first)");
    return active;
}

}  // namespace

void commandOpen(const CommandLine& line)
{
    std::string path = restAsText(line);
    if (path.empty()) {
        sayError("open needs a file: C:\\Home\\letter.doc, or a file of this machine");
        return;
    }
    HostFileImport import;
    bool fromMachine = !windowsPath(path);
    if (fromMachine) {
        if (!planHostFileImport(path, &import)) return;
    } else {
        path = diskSpelling(path);
    }
    std::string target = fromMachine ? import.target : path;
    int32_t docId = simFindDocumentByName(target);
    if (docId != 0 && !simDocument(docId)->visible) {
        /* The plug-in's own (its library): a user has no window of it. */
        sayError(simDocument(docId)->name + " is open hidden, as the plug-in keeps it: the user has no window of it (show " +
                 std::to_string(docId) + " prints it)");
        return;
    }
    if (docId != 0) {
        if (fromMachine) sayLine(import.note);
        simSetActiveDocument(docId);
        sayOutcome(simDocument(docId)->name + " is open already; it is the active document now");
        return;
    }
    if (fromMachine) {
        docId = openHostFile(path, import);
        if (docId != 0) simSetActiveDocument(docId);
        return;
    }
    std::string machinePath;
    std::error_code failed;
    if (simMapPath(path.c_str(), &machinePath) && std::filesystem::is_directory(machinePath, failed)) {
        sayError(path + " is a folder of the simulated disk, not a document (dir " + path + " lists it)");
        return;
    }
    int32_t code = 0;
    std::string why;
    docId = simOpenDocumentFile(path, true, &code, &why);
    if (docId == 0) {
        if (code == SIM_ERR_NO_FILE) sayError("no file " + path + " on the simulated disk (dir lists its files)");
        else sayError(path + " is not a document: " + why);
        return;
    }
    simSetActiveDocument(docId);
}

void commandDocuments(const CommandLine&)
{
    bool any = false;
    for (const SimDocument& doc : simDocs.documents) {
        if (!doc.open) continue;
        any = true;
        std::string line = documentHeading(doc.id);
        if (simDocumentChanged(doc.id)) line += ", changed (not saved)";
        if (!doc.statusLine.empty()) line += ", status line " + quotedText(doc.statusLine);
        sayLine(line);
    }
    if (!any) sayLine("no documents are open");
}

void commandShow(const CommandLine& line)
{
    int32_t docId = documentNamed(restAsText(line));
    if (docId == 0) return;
    showDocument(docId);
    const SimDocument* doc = simDocument(docId);
    if (!doc->statusLine.empty()) sayLine("  status line: " + quotedText(doc->statusLine));
}

/* The user can activate, save or close only a document with a window on screen: a
** hidden one (the plug-in's library, its edit window while hidden) has
** none.  The refusal is the error; false then. */
bool onScreen(int32_t docId, const char* action)
{
    const SimDocument* doc = simDocument(docId);
    if (doc->visible) return true;
    sayError(doc->name + " is hidden: the user has no window of it to " + action);
    return false;
}

void commandActivate(const CommandLine& line)
{
    if (line.words.empty()) {
        sayError("activate needs a document (docs lists them)");
        return;
    }
    int32_t docId = documentNamed(restAsText(line));
    if (docId != 0 && onScreen(docId, "activate")) simSetActiveDocument(docId);
}

/* A number the host's 32 bits cannot hold among the words: refused with
** the range message every command gives.  True when one was. */
bool refusedNumber(const std::vector<std::string>& words)
{
    for (const std::string& word : words)
        if (numberOutOfRange(word)) {
            sayError(outOfRangeError(word));
            return true;
        }
    return false;
}

void commandSelect(const CommandLine& line)
{
    int32_t docId = activeDocumentOrError();
    if (docId == 0) return;
    if (line.words.size() == 2 && refusedNumber(line.words)) return;
    long begin = 0, end = 0;
    if (line.words.size() == 2 && parseNumber(line.words[0], &begin) && parseNumber(line.words[1], &end)) {
        if (!simSetTextSelection(docId, (int32_t)begin, (int32_t)end))
            sayError("no range " + line.words[0] + ".." + line.words[1] + " in the document");
        return;
    }
    std::string text = restAsText(line);
    if (text.empty()) {
        sayError("select needs a text of the document, or two offsets");
        return;
    }
    if (!simSelectText(docId, text)) sayError("the document holds no text " + quotedText(text));
}

void commandCaret(const CommandLine& line)
{
    int32_t docId = activeDocumentOrError();
    if (docId == 0) return;
    if (line.words.size() == 1 && refusedNumber(line.words)) return;
    long offset = 0;
    if (line.words.size() == 1 && parseNumber(line.words[0], &offset)) {
        if (!simSetTextSelection(docId, (int32_t)offset, (int32_t)offset))
            sayError("no offset " + line.words[0] + " in the document");
        return;
    }
    if (line.words.size() < 2 || !(sameName(line.words[0], "before") || sameName(line.words[0], "after"))) {
        sayError("caret needs an offset, or before or after and a text: caret after \"notes below.\"");
        return;
    }
    bool atEnd = sameName(line.words[0], "after");
    std::string text = line.words[1];
    for (size_t i = 2; i < line.words.size(); i++) text += " " + line.words[i];
    if (!simPlaceInsertionPoint(docId, text, atEnd))
        sayError("the document holds no text " + quotedText(text));
}

/* Why the disk cannot take a file of that Windows name: a drive it does
** not have, a folder it lacks, a name that is a folder; "" when it can. */
static std::string saveTargetProblem(const std::string& name)
{
    std::string machinePath;
    std::error_code failed;
    if (!windowsPath(name) || !simMapPath(name.substr(0, 3).c_str(), &machinePath) ||
        !std::filesystem::is_directory(machinePath, failed))
        return "the simulated disk has no drive " + name.substr(0, 2) + " (its only drive is C:)";
    char last = name.back();
    if (last == '\\' || last == '/' || name.size() == 3)
        return "that names a folder, not a file (save C:\\Home\\copy.doc)";
    std::string folder = name.substr(0, name.find_last_of("\\/"));
    if (folder.size() > 2 && (!simMapPath(folder.c_str(), &machinePath) ||
                              !std::filesystem::is_directory(machinePath, failed)))
        return "there is no folder " + folder + " on the simulated disk (dir lists it)";
    if (simMapPath(name.c_str(), &machinePath) && std::filesystem::is_directory(machinePath, failed))
        return "that is a folder of the simulated disk, not a file (save " + name + "\\copy.doc)";
    return std::string();
}

namespace {

/* The plug-in's own files: its library, the template it starts a library
** from, its edit window's template.  The plug-in reads and writes them
** whether or not they are open; a user's save never goes over them. */
const char* const pluginFiles[] = {
    CLI_HOME_FOLDER "\\vorn.lib",
    CLI_FMINIT_FOLDER "\\exprlib.tpl",
    CLI_FMINIT_FOLDER "\\editor.tpl",
};

/* Why name is one of the plug-in's files (or the file of a document it
** keeps open hidden); "" when it is not. */
std::string pluginFileRole(const std::string& name)
{
    static const char* const roles[] = {"the plug-in's library", "the plug-in's library template",
                                        "the plug-in's edit window template"};
    std::string wanted, machinePath;
    if (!simMapPath(name.c_str(), &wanted)) return std::string();
    for (size_t i = 0; i < sizeof pluginFiles / sizeof pluginFiles[0]; i++)
        if (simMapPath(pluginFiles[i], &machinePath) && sameName(machinePath, wanted)) return roles[i];
    for (const SimDocument& doc : simDocs.documents)
        if (doc.open && !doc.visible && simMapPath(doc.name.c_str(), &machinePath) && sameName(machinePath, wanted))
            return "a document the plug-in keeps open hidden";
    return std::string();
}

/* A save under a name whose file the disk holds already: at the terminal
** the person says yes or no, in a script only --replace lets it go on.
** True lets the save go on; false after saying why not. */
bool mayReplaceFile(const std::string& name, bool replace)
{
    if (replace) return true;
    if (cliShell.readLine == nullptr) {
        sayError("cannot save over " + name + ": the disk holds that file already, and a script replaces a file "
                 "only when it says so (save --replace " + name + ")");
        return false;
    }
    sayLine(name + " is a file of the disk already.");
    for (;;) {
        std::string answer;
        CliLineResult result = cliShell.readLine("  replace it? [yes/no]: ", &answer, false);
        if (result == CLI_LINE_END || result == CLI_LINE_GONE) sayText("\n");
        std::string word = lowerCase(answer);
        if (result != CLI_LINE_READ || word == "no" || word == "n") {
            sayOutcome("the save is cancelled: " + name + " stays as it was");
            return false;
        }
        if (word == "yes" || word == "y") return true;
        sayText("  please answer yes or no\n");
    }
}

}  // namespace

void commandSave(const CommandLine& line)
{
    /* save [--replace] | save DOC | save PATH: a Windows path naming no
    ** open document is where the active document is saved. */
    CommandLine rest = line;
    bool replace = false;
    if (!rest.words.empty() && rest.words[0] == "--replace") {
        replace = true;
        rest.words.erase(rest.words.begin());
    }
    std::string text = restAsText(rest);
    std::string saveAs;
    int32_t docId = 0;
    if (windowsPath(text) && findDocumentNamed(text) == 0) {
        saveAs = text;
        docId = activeDocumentOrError();
    } else {
        docId = documentNamed(text, "save takes one, or a Windows path like C:\\Home\\copy.doc");
    }
    if (docId == 0 || !onScreen(docId, "save")) return;
    std::string name = saveAs.empty() ? simDocument(docId)->name : saveAs;
    /* A name the disk cannot take: the host's save dialog would not get
    ** that far, so the plug-in hears nothing. */
    std::string problem = saveTargetProblem(name);
    if (problem.empty() && !saveAs.empty()) {
        saveAs = name = diskSpelling(saveAs);
        std::string role = pluginFileRole(saveAs);
        if (!role.empty()) problem = "that is " + role + ", which the user's save never replaces (save under another name)";
    }
    if (!problem.empty()) {
        sayError("cannot save " + name + ": " + problem);
        return;
    }
    /* Save As over a file of the disk replaces it: asked first, as a host's
    ** save dialog asks. */
    if (!saveAs.empty() && !diskFile(saveAs).empty() && !mayReplaceFile(saveAs, replace)) return;
    /* The host tells the plug-in first (notification 5), which may cancel
    ** the save and do something else instead. */
    int32_t failure = SIM_OK;
    bool saved = simUserSaveDocument(docId, saveAs.empty() ? nullptr : saveAs.c_str(), &failure);
    reportNewMessages();
    if (saved) {
        sayOutcome("saved " + name);
    } else if (failure != SIM_OK) {
        sayError("cannot save " + name + ": " + simErrorName(failure));
    } else {
        sayOutcome("the plug-in cancelled the save: " + name + " was not written");
    }
}

namespace {

/* How the person settled a close of a document with unsaved changes. */
struct CloseQuestion {
    bool discard;   /* close --discard: drop the changes unasked */
    bool asked;     /* the host asked (or refused for want of someone to ask) */
};

CloseQuestion closeQuestion{false, false};

/* Asked once the plug-in has let the close go on, as a host asks whether
** to save a changed document.  True lets the close go on. */
bool mayCloseDocument(int32_t docId)
{
    if (!simDocumentChanged(docId)) return true;
    closeQuestion.asked = true;
    std::string name = simDocument(docId)->name;
    if (closeQuestion.discard) {
        sayLine("its unsaved changes are discarded");
        return true;
    }
    reportNewMessages();
    if (cliShell.readLine == nullptr) {
        sayError(name + " has unsaved changes and stays open: save it first, or close --discard");
        return false;
    }
    sayLine(name + " has unsaved changes.");
    for (;;) {
        std::string answer;
        CliLineResult result = cliShell.readLine("  save them before closing? [yes/no/cancel]: ", &answer, false);
        if (result == CLI_LINE_END || result == CLI_LINE_GONE) sayText("\n");
        std::string word = lowerCase(answer);
        if (result != CLI_LINE_READ || word == "cancel" || word == "c") {
            sayOutcome("the close is cancelled: " + name + " stays open");
            return false;
        }
        if (word == "no" || word == "n") {
            sayLine("its unsaved changes are discarded");
            return true;
        }
        if (word == "yes" || word == "y") break;
        sayText("  please answer yes, no or cancel\n");
    }
    /* Saved as the user would save it: the plug-in hears of it first. */
    int32_t failure = SIM_OK;
    if (simUserSaveDocument(docId, nullptr, &failure)) {
        sayOutcome("saved " + name);
        return true;
    }
    reportNewMessages();
    if (failure != SIM_OK) sayError("cannot save " + name + ": " + simErrorName(failure) + "; it stays open");
    else sayOutcome("the plug-in cancelled the save: " + name + " stays open");
    return false;
}

}  // namespace

namespace {

/* Typing the user did in the plug-in's edit window that the plug-in has
** not stored: the library as it stood at the last of it.  Closing the
** window hides it; the plug-in asks whether to store only a new
** expression, so for a loaded one the host tells what the user would not
** otherwise see. */
struct EditorTyping {
    bool     pending;
    int32_t  library;          /* the library document then */
    uint32_t libraryVersion;   /* and its version */
};

EditorTyping editorTyping{false, 0, 0};

/* The typing was stored when the library changed since. */
bool typingUnstored(void)
{
    if (!editorTyping.pending) return false;
    const SimDocument* library = simDocument(editorTyping.library);
    return library != nullptr && library->version == editorTyping.libraryVersion;
}

}  // namespace

void rememberEditorTyping(void)
{
    int32_t editor = findDocumentNamed("editor");
    int32_t library = findDocumentNamed("library");
    if (editor == 0 || editor != simActiveDocument() || library == 0) return;
    editorTyping = EditorTyping{true, library, simDocument(library)->version};
}

void commandClose(const CommandLine& line)
{
    CommandLine rest = line;
    closeQuestion = CloseQuestion{false, false};
    if (!rest.words.empty() && rest.words[0] == "--discard") {
        closeQuestion.discard = true;
        rest.words.erase(rest.words.begin());
    }
    int32_t docId = documentNamed(restAsText(rest));
    if (docId == 0 || !onScreen(docId, "close")) return;
    std::string name = simDocument(docId)->name;
    size_t alertsBefore = simAlerts.alerts.size();
    /* The host tells the plug-in first (notification 11), which may keep
    ** the document open; then it asks about unsaved changes. */
    if (simUserCloseDocument(docId, mayCloseDocument)) return;   /* the report says it closed */
    if (closeQuestion.asked) return;                             /* kept open, and said why */
    reportNewMessages();
    const SimDocument* doc = simDocument(docId);
    if (doc != nullptr && !doc->visible) {
        sayOutcome("the plug-in cancelled the close: " + name + " stays open, hidden instead");
        if (docId == findDocumentNamed("editor") && typingUnstored() && simAlerts.alerts.size() == alertsBefore)
            sayLine("the edit window's changes were not stored in the library (saving the edit window stores them)");
    } else {
        sayOutcome("the plug-in cancelled the close: " + name + " stays open");
    }
    if (!typingUnstored()) editorTyping.pending = false;
}

void commandCat(const CommandLine& line)
{
    std::string path = restAsText(line);
    std::string hostPath;
    std::error_code failed;
    if (path.empty()) {
        sayError("cat needs a file of the simulated disk: cat C:\\Home\\vorn.lib (dir lists them)");
        return;
    }
    if (windowsPath(path) && simMapPath(path.c_str(), &hostPath) && std::filesystem::is_directory(hostPath, failed)) {
        sayError(path + " is a folder (dir " + path + " lists it)");
        return;
    }
    if (diskFile(path).empty()) {
        std::string suggestion = windowsPath(path) ? std::string() : diskFileSuggestion(path);
        sayError("no file " + path + " on the simulated disk" +
                 (suggestion.empty() ? std::string(" (dir lists its files)") : " (cat " + suggestion + ")"));
        return;
    }
    /* The file as this machine holds it: UTF-8, not the host's text. */
    std::string contents = simReadFile(path);
    if (!contents.empty() && contents.back() == '\n') contents.pop_back();
    sayUtf8Line(contents);
}

namespace {

/* The files under a folder of the sandbox, in name order, each as its
** Windows path with its size; folders end in a backslash. */
void listFolder(const std::filesystem::path& folder, const std::string& windowsFolder, std::string* lines)
{
    std::error_code failed;
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entry : entries) {
        std::string name = windowsFolder + entry.path().filename().string();
        if (entry.is_directory(failed)) {
            *lines += (lines->empty() ? "" : "\n") + name + "\\";
            listFolder(entry.path(), name + "\\", lines);
        } else {
            *lines += (lines->empty() ? "" : "\n") + name + "  " + std::to_string(entry.file_size(failed)) + " bytes";
        }
    }
}

}  // namespace

void commandDir(const CommandLine& line)
{
    std::string path = restAsText(line);
    if (path.empty()) path = "C:\\";
    std::string hostPath;
    std::error_code failed;
    if (!windowsPath(path) || !simMapPath(path.c_str(), &hostPath) ||
        !std::filesystem::is_directory(hostPath, failed)) {
        sayError("no folder " + path + " on the simulated disk (dir alone lists all of it)");
        return;
    }
    std::string windowsFolder = path;
    if (windowsFolder.back() != '\\' && windowsFolder.back() != '/') windowsFolder += '\\';
    /* The names as this machine holds them: UTF-8, as cat prints files. */
    std::string lines;
    listFolder(hostPath, simHostToUtf8(windowsFolder), &lines);
    sayUtf8Line(lines.empty() ? simHostToUtf8(path) + " is empty" : lines);
}

namespace {

/* The name of an expression element: the text of its Name element; false
** when it has none. */
bool expressionName(int32_t expression, std::string* name)
{
    for (int32_t child : simChildElements(expression)) {
        const SimNode* node = simElementNode(child);
        if (node != nullptr && simDefinitionName(node->definition) == "Name") {
            *name = simElementText(child);
            return true;
        }
    }
    return false;
}

}  // namespace

bool editWindowUnstored(std::string* what)
{
    int32_t editor = findDocumentNamed("editor");
    int32_t library = findDocumentNamed("library");
    if (editor == 0) return false;
    std::vector<int32_t> held = simChildElements(simRootElement(editor));
    std::string name;
    if (held.empty() || !expressionName(held[0], &name)) return false;
    std::string text = simElementText(held[0]);
    std::vector<int32_t> stored = library != 0 ? simChildElements(simRootElement(library)) : std::vector<int32_t>();
    for (size_t i = 1; i < stored.size(); i++) {
        std::string storedName;
        if (expressionName(stored[i], &storedName) && storedName == name) {
            if (simElementText(stored[i]) == text) return false;
            *what = "the edit window's changes to " + quotedText(name) + ", not stored in the library (save editor stores them)";
            return true;
        }
    }
    *what = "the edit window's new expression " + (name.empty() ? std::string("(no name yet)") : quotedText(name)) +
            ", not stored in the library (save editor stores it)";
    return true;
}

void commandList(const CommandLine&)
{
    int32_t library = findDocumentNamed("library");
    if (library == 0) {
        sayError(cliShell.started ? "the plug-in has no library open" : "the plug-in has not opened its library (start it)");
        return;
    }
    /* The plug-in's lists: every expression after the blank template, in
    ** the library's order, so the positions are those of its dialogs. */
    std::vector<int32_t> expressions = simChildElements(simRootElement(library));
    std::string lines;
    int position = 0, unnamed = 0;
    for (size_t i = 1; i < expressions.size(); i++) {
        std::string name;
        if (!expressionName(expressions[i], &name)) {
            unnamed++;
            continue;
        }
        char number[16];
        snprintf(number, sizeof number, "%6d  ", position++);
        lines += std::string("\n") + number + quotedText(name);
    }
    std::string heading = simDocument(library)->name + " holds " + std::to_string(position) +
                          (position == 1 ? " expression" : " expressions");
    if (unnamed > 0) heading += " (and " + std::to_string(unnamed) + " without a name, left out of the lists)";
    sayLine(heading + (position > 0 ? ":" : "") + lines);
}
