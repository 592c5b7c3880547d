// The application on the simulated host, without the test framework: the
// folders and documents of a session, and a linked module brought back to
// the state the host finds after loading it.
// The test fixtures, the scenarios and the fuzzed host's seed recorder share
// it.
#ifndef TESSIVAR_TESTS_APP_SESSION_H
#define TESSIVAR_TESTS_APP_SESSION_H

#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "module/entry_points.h"
#include "support/file_service_session.h"
#include "host/host_requests.h"
#include "hostsim/host_sim.h"
#include "hostsim/platform/sim_charset.h"
#include "hostsim/platform/sim_console.h"
#include "hostsim/platform/sim_files.h"
#include "support/format.h"
#include "support/strings.h"

// The sandbox's folders: the host's own (directories 84 and 90, with the
// shipped templates in fminit) and the user's (directory 89).
constexpr const char* hostFolder = "C:\\Host";
constexpr const char* homeFolder = "C:\\Home";
constexpr const char* shippedLibraryPath = "C:\\Host\\fminit\\exprlib.tpl";
constexpr const char* editorPath = "C:\\Host\\fminit\\editor.tpl";
constexpr const char* savedLibraryPath = "C:\\Home\\vorn.lib";

// A library document whose root holds the blank template, then one
// expression per name, in the order given, each body one paragraph.  The
// names are the host's bytes; the file holds them as UTF-8.
inline std::string libraryXml(const std::vector<std::string>& hostNames)
{
    std::string xml =
        "<document><flow><element def=\"Library\">"
        "<element def=\"Expression\"><element def=\"Name\"></element>"
        "<element def=\"Body\"></element></element>";
    for (const std::string& hostName : hostNames) {
        std::string name = simHostToUtf8(hostName);
        xml += "<element def=\"Expression\"><element def=\"Name\">";
        xml += name.empty() ? "" : "<text>" + name + "</text>";
        xml += "</element><element def=\"Body\"><element def=\"Para\">Body of ";
        xml += name + "</element></element></element>";
    }
    return xml + "</element></flow></document>";
}

// A letter to insert into: one paragraph with text.
constexpr const char* letterXml =
    "<document><flow><element def=\"Letter\"><element def=\"Para\">Dear reader, "
    "thanks.</element></element></flow></document>";

// The edit window's template: an "Edit Document" root holding one blank
// expression.
constexpr const char* editorXml =
    "<document><definitions><definition name=\"Edit Document\"/></definitions><flow>"
    "<element def=\"Edit Document\"><element def=\"Expression\"><element def=\"Name\"></element>"
    "<element def=\"Body\"></element></element></element></flow></document>";

// The module linked into the executable keeps its state from session to
// session; this brings it back to what the host finds after loading it.
inline void resetLinkedModule()
{
    resetLoadedModule();
    resetSimConsole();
    resetSimFiles();
}

// The session's folders as the host reports them; a save gives the
// document a new id, so a module that keeps the old one is caught.
inline void useSessionFolders()
{
    simSetSessionString(84, hostFolder);
    simSetSessionString(89, homeFolder);
    simSetSessionString(90, hostFolder);
    simSession.newIdOnSave = true;
}

// Runs module code the way the host would reach it: inside an entry point
// (here the command entry point), so the protocol checks apply.
inline void runInsideModule(const std::function<void()>& action)
{
    static std::function<void()> pending;
    pending = action;
    SimModule table = simLinkedModule();
    table.command = [](int32_t) -> int32_t {
        pending();
        return 0;
    };
    simUseModule(table);
    simCommand(0);
    simUseModule(simLinkedModule());
    pending = nullptr;
}

// A user document, active, with the insertion point after `after`.
inline int32_t openLetter(const char* after = "Dear ")
{
    int32_t doc = simOpenDocumentXml(letterXml, "C:\\Home\\letter.doc");
    simSetActiveDocument(doc);
    simPlaceInsertionPoint(doc, after, true);
    return doc;
}

#endif
