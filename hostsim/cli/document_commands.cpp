/* Documents as the user handles them in the host: open, look at, make
** active, select in, save and close.  Files are named in the Windows form
** of the simulated disk; a file of this machine is copied onto it first. */
#include <ctype.h>
#include <stdio.h>

#include <filesystem>

#include "hostsim/cli/commands.h"
#include "hostsim/cli/document_view.h"
#include "hostsim/cli/machine.h"
#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"

namespace {

const int32_t CANCELLED = -10001;   /* the plug-in answered: do not go on */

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

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && sameName(text.substr(text.size() - tail.size()), tail);
}

/* A document named by the person: its id, its path or file name, "active"
** or nothing for the active one, "library" for the library the plug-in
** keeps, "editor" for its edit window.  0 after printing an error. */
int32_t documentNamed(const std::string& text)
{
    if (text.empty() || sameName(text, "active")) {
        int32_t active = simActiveDocument();
        if (active == 0) sayError("there is no active document (open one first)");
        return active;
    }
    long number = 0;
    if (parseNumber(text, &number)) {
        if (simDocument((int32_t)number) != nullptr) return (int32_t)number;
        sayError("no open document has the id " + text);
        return 0;
    }
    for (const SimDocument& doc : simDocs.documents) {
        if (!doc.open) continue;
        if (sameName(text, doc.name) || sameName(text, baseName(doc.name))) return doc.id;
        if (sameName(text, "library") && (endsWith(doc.name, "vorn.lib") || endsWith(doc.name, "exprlib.tpl")))
            return doc.id;
        if (sameName(text, "editor") && endsWith(doc.name, "editor.tpl")) return doc.id;
    }
    sayError("no open document is named " + text + " (docs lists them)");
    return 0;
}

/* Copies a file of this machine to C:\Home; the Windows path, or "". */
std::string importHostFile(const std::string& hostPath)
{
    std::error_code failed;
    if (!std::filesystem::is_regular_file(hostPath, failed)) {
        sayError("no file " + hostPath);
        return std::string();
    }
    std::string contents;
    if (!simReadHostFile(hostPath, &contents)) {
        sayError("cannot read " + hostPath);
        return std::string();
    }
    std::string target = std::string(CLI_HOME_FOLDER "\\") + std::filesystem::path(hostPath).filename().string();
    if (!simWriteFile(target, contents)) {
        sayError("cannot copy " + hostPath + " to " + target);
        return std::string();
    }
    sayLine("copied " + hostPath + " to " + target);
    return target;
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
    if (!windowsPath(path)) {
        path = importHostFile(path);
        if (path.empty()) return;
    }
    int32_t docId = simFindDocumentByName(path);
    if (docId != 0) {
        simSetActiveDocument(docId);
        sayLine(path + " is open already; it is the active document now");
        return;
    }
    int32_t code = 0;
    std::string why;
    docId = simOpenDocumentFile(path, true, &code, &why);
    if (docId == 0) {
        if (code == SIM_ERR_NO_FILE) sayError("no file " + path + " on the simulated disk");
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

void commandActivate(const CommandLine& line)
{
    if (line.words.empty()) {
        sayError("activate needs a document (docs lists them)");
        return;
    }
    int32_t docId = documentNamed(restAsText(line));
    if (docId != 0) simSetActiveDocument(docId);
}

void commandSelect(const CommandLine& line)
{
    int32_t docId = activeDocumentOrError();
    if (docId == 0) return;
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

void commandSave(const CommandLine& line)
{
    int32_t docId = activeDocumentOrError();
    if (docId == 0) return;
    SimDocument* doc = simDocument(docId);
    std::string name = line.words.empty() ? doc->name : restAsText(line);
    if (!windowsPath(name)) {
        sayError("save needs a Windows path of the simulated disk, like C:\\Home\\copy.doc");
        return;
    }
    /* The user saving sends notification 5 with the name; the plug-in may
    ** cancel the save. */
    if (simNotificationOn(5) && simNotify(5, docId, name.c_str(), 0) == CANCELLED) {
        sayLine("the plug-in cancelled the save");
        return;
    }
    int32_t code = simSaveDocumentFile(docId, name);
    if (code != SIM_OK) {
        sayError("cannot save " + name + ": " + simErrorName(code));
        return;
    }
    sayLine("saved " + name);
}

void commandClose(const CommandLine& line)
{
    int32_t docId = documentNamed(restAsText(line));
    if (docId == 0) return;
    std::string name = simDocument(docId)->name;
    if (simNotificationOn(11) && simNotify(11, docId, name.c_str(), 0) == CANCELLED) {
        sayLine("the plug-in kept " + name + " open");
        return;
    }
    simCloseDocument(docId);
}

void commandCat(const CommandLine& line)
{
    std::string path = restAsText(line);
    std::string hostPath;
    std::error_code failed;
    if (!windowsPath(path) || !simMapPath(path.c_str(), &hostPath) ||
        !std::filesystem::is_regular_file(hostPath, failed)) {
        sayError("no file " + (path.empty() ? std::string("named") : path) + " on the simulated disk");
        return;
    }
    std::string contents = simReadFile(path);
    if (!contents.empty() && contents.back() == '\n') contents.pop_back();
    sayLine(contents);
}
