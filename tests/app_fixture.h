// The application on the simulated host: a fresh host and a fresh module per
// test, a library written into the sandbox, and start-up as the host does it.
#ifndef TESSIVAR_TESTS_APP_FIXTURE_H
#define TESSIVAR_TESTS_APP_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include "host/host_codes.h"
#include "hostsim/build_paths.h"
#include "support/memory.h"
#include "tests/app_session.h"
#include "tests/hostsim_fixture.h"
#include "tests/library_invariants.h"

struct AppTest : HostSimTest {
    void SetUp() override
    {
        HostSimTest::SetUp();
        resetLinkedModule();
        std::string error;
        ASSERT_TRUE(simLoadResources(buildResourcesPath, &error)) << error;
        simUseModule(simLinkedModule());
        // The user's and the host's folders exist, as on any installed machine.
        for (const char* folder : {homeFolder, hostFolder}) {
            std::string path;
            ASSERT_TRUE(simMapPath(folder, &path));
            std::filesystem::create_directories(path);
        }
        useSessionFolders();
    }

    void TearDown() override
    {
        if (simSession.started) simShutdown();
        libraryRun = LibraryRun{};
        resetLoadedModule();
        HostSimTest::TearDown();
    }

    // A second session within one test: the host and the module as the
    // next start of the host finds them, on a fresh disk.  For a test that
    // compares two sessions, or learns in a first run what the second
    // sets up; the cases of a table are parameters of the test instead.
    void newSession()
    {
        TearDown();
        SetUp();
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

    // The library document the host holds for the module; 0 when none.
    static int32_t libraryDoc() { return hostLibraryDocument(); }

    // The edit document the host holds for the module; 0 when none.
    static int32_t editDoc() { return hostEditDocument(); }

    // The labels a dialog's list shows.
    static std::vector<std::string> listLabels(int32_t dialogId)
    {
        const SimDialog* dialog = simDialog(dialogId);
        int32_t list = simDialogListItem(dialog);
        if (list < 0) return {};
        return dialog->items[(size_t)list].labels;
    }

    // The expressions' names as the user is shown them: the list of the
    // delete, library or edit dialog on screen; with none on screen, the
    // library dialog's, opened for it (command 774) and closed again.
    static std::vector<std::string> names()
    {
        for (int32_t code : {DIALOG_DELETE, DIALOG_LIBRARY, DIALOG_EDIT}) {
            int32_t shown = simShownDialog(code);
            if (shown != 0) return listLabels(shown);
        }
        simUserCommand(CMD_EXPRESSION_LIB);
        int32_t opened = simShownDialog(DIALOG_LIBRARY);
        if (opened == 0) {
            ADD_FAILURE() << "the library dialog did not open to show the names";
            return {};
        }
        std::vector<std::string> labels = listLabels(opened);
        simUserCloseDialog(opened);
        return labels;
    }

    static std::string status(int32_t doc) { return simDocument(doc)->statusLine; }

    // From now on the host reports every element's text as beginning at
    // `offset`: the simulator's answer is changed on its way to the module,
    // as an odd host would give it.
    static void elementTextBeginsAt(int32_t offset)
    {
        static HostRequestFunction simulator;
        static int32_t reported;
        simulator = hostLink.callback;
        reported = offset;
        hostLink.callback = [](HostRequest* request) -> intptr_t {
            intptr_t result = simulator(request);
            if (request->opcode == OP_GET_TEXT_RANGE && request->args[2] == PROP_ELEMENT_TEXT_RANGE &&
                request->reply == 0)
                ((TextRange*)request->args[3])->begin.offset = reported;
            return result;
        };
    }

    // Runs module code the way the host would reach it: inside an entry
    // point (here the command entry point), so the protocol checks apply.
    static void runInside(const std::function<void()>& action) { runInsideModule(action); }
};

#endif
