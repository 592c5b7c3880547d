// The application on the simulated host: a fresh host and a fresh module per
// test, a library written into the sandbox, and start-up as the host does it.
#ifndef TESSIVAR_TESTS_APP_FIXTURE_H
#define TESSIVAR_TESTS_APP_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "host/entry_points.h"
#include "hostsim/sim_console.h"
#include "hostsim/sim_files.h"
#include "support/format.h"
#include "support/memory.h"
#include "support/strings.h"
#include "tests/hostsim_fixture.h"

// The sandbox's folders: the host's own (directories 84 and 90, with the
// shipped templates in fminit) and the user's (directory 89).
constexpr const char* hostFolder = "C:\\Host";
constexpr const char* homeFolder = "C:\\Home";

// A library document whose root holds the blank template, then one
// expression per name, in the order given, each body one paragraph.
inline std::string libraryXml(const std::vector<std::string>& names)
{
    std::string xml =
        "<document><flow><element def=\"Library\">"
        "<element def=\"Expression\"><element def=\"Name\"></element>"
        "<element def=\"Body\"></element></element>";
    for (const std::string& name : names) {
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

struct AppTest : HostSimTest {
    void SetUp() override
    {
        HostSimTest::SetUp();
        // The module linked into the tests keeps its state from test to test;
        // bring it back to what the host finds after loading it.
        closeFileServiceSession();
        hostLink = HostLink{};
        resetApplicationState();
        lastHostError = 0;
        forgetConsoleWindow();
        resetSimConsole();
        resetSimFiles();
        std::string error;
        ASSERT_TRUE(simLoadResources(TESSIVAR_RES_PATH, &error)) << error;
        simUseModule(simLinkedModule());
        // The user's and the host's folders exist, as on any installed machine.
        for (const char* folder : {homeFolder, hostFolder}) {
            std::string path;
            ASSERT_TRUE(simMapPath(folder, &path));
            std::filesystem::create_directories(path);
        }
        simSetSessionString(84, hostFolder);
        simSetSessionString(89, homeFolder);
        simSetSessionString(90, hostFolder);
        // A save may give the document a new id: the module must adopt it.
        simSession.newIdOnSave = true;
    }

    void TearDown() override
    {
        if (simSession.started) simShutdown();
        resetApplicationState();
        HostSimTest::TearDown();
    }

    static void installLibrary(const std::string& windowsPath, const std::vector<std::string>& names)
    {
        writeFile(windowsPath, libraryXml(names));
    }

    // The shipped template under the host's fminit, and start-up.
    static void startWith(const std::vector<std::string>& names)
    {
        installLibrary(std::string(hostFolder) + "\\fminit\\exprlib.tpl", names);
        ASSERT_TRUE(simStartModule());
    }

    // A user document, active, with the insertion point after `after`.
    static int32_t openLetter(const char* after = "Dear ")
    {
        int32_t doc = simOpenDocumentXml(letterXml, "C:\\Home\\letter.doc");
        simSetActiveDocument(doc);
        simPlaceInsertionPoint(doc, after, true);
        return doc;
    }

    static std::vector<std::string> names()
    {
        std::vector<std::string> list;
        for (int32_t i = 0; i < expressionNames.len; i++) list.push_back(expressionNames.val[i]);
        return list;
    }

    static std::string status(int32_t doc) { return simDocument(doc)->statusLine; }

    // Runs module code the way the host would reach it: inside an entry
    // point (here the command entry point), so the protocol checks apply.
    static void runInside(const std::function<void()>& action)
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
};

#endif
