// The application on the simulated host: a fresh host and a fresh module per
// test, a library written into the sandbox, and start-up as the host does it.
#ifndef TESSIVAR_TESTS_APP_FIXTURE_H
#define TESSIVAR_TESTS_APP_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialog_items.h"
#include "app/insert.h"
#include "app/notices.h"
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

    // What a dialog closing by its frame is asked after: item -1 of dialog
    // 0, which the host refuses; the module relies on the answer naming
    // none of its items.
    static constexpr const char* closingLookup = "dialogItemId(0, -1) -> error -2 (bad id)";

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

    // Whether the window holds an expression the user would be asked about
    // ("Save Expression?") before it goes.  The user closes the edit window
    // (or, once the module no longer hears of closes, gives the edit
    // command) while the host cannot put the question: asked, the module
    // keeps the window as it was; not asked, the window is hidden (or the
    // first expression loaded).  The host's faults are as before afterwards.
    static bool asksToSave()
    {
        int32_t doc = editDoc();
        if (doc == 0) return false;
        SimFaultStore held = simSetFaultsAside();
        simArmFaults();
        simFailFirstOf(OP_ALERT, SIM_ERR_INJECTED);
        size_t mark = simLogMark();
        if (simNotificationOn(NOTE_DOCUMENT_CLOSE))
            simUserCloseDocument(doc);
        else
            simUserCommand(CMD_EXPRESSION_EDIT);
        simPutFaultsBack(held);
        bool asked = false;
        for (size_t i = mark; i < simLog.entries.size(); i++)
            if (simLog.entries[i].name == "alert" && simLog.entries[i].stringArg("message") == saveExpressionQuestion)
                asked = true;
        return asked;
    }

    // What inserting the expression at a position of the lists puts into a
    // fresh document, as the library dialog's Insert does; the active
    // document and the clipboard are as before afterwards.
    static std::string insertedAt(int32_t position)
    {
        int32_t active = simActiveDocument();
        std::vector<SimFragmentNode> clipboard = simDocs.clipboard;
        int32_t scratch = simOpenDocumentXml(letterXml, "C:\\Check\\insert.doc");
        simSetActiveDocument(scratch);
        simPlaceInsertionPoint(scratch, "Dear ", true);
        runInside([position] { insertExpression(position); });
        std::string text = simFlowText(scratch);
        simCloseDocument(scratch);
        simSetActiveDocument(active);
        simDocs.clipboard = clipboard;
        const std::string before = "Dear ", after = "reader, thanks.";
        if (text.size() < before.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
            text.compare(text.size() - after.size(), after.size(), after) != 0)
            return "(the letter reads " + text + ")";
        return text.substr(before.size(), text.size() - before.size() - after.size());
    }

    // The library document the module reads an expression from: the first
    // document its insertion of the first expression names.
    static int32_t libraryReadByInsert()
    {
        size_t mark = simLogMark();
        insertedAt(0);
        for (const std::string& call : simLogCallsOf({"getId"}, mark))
            if (call.compare(0, 9, "getId(0, ") != 0) return (int32_t)atol(call.c_str() + 6);
        return 0;
    }

    // Each position the user is shown inserts the library's expression of
    // that name (the lists' names and elements agree, and are as long).
    static void expectEachPositionInserts()
    {
        std::vector<std::string> shown = names();
        for (size_t i = 0; i < shown.size(); i++) {
            std::vector<int32_t> named = expressionsNamed(shown[i]);
            ASSERT_FALSE(named.empty()) << shown[i];
            EXPECT_EQ(expressionBodyOf(named[0]), insertedAt((int32_t)i)) << "position " << i;
        }
    }

    // New in the edit dialog gives the window a copy of the library's blank
    // template, named as the user typed.
    static void expectNewGivesTheBlankTemplate()
    {
        if (readFile(editorPath).empty()) writeFile(editorPath, editorXml);
        simUserCommand(CMD_EXPRESSION_EDIT);
        simQueuePromptAnswer("Blank");
        ASSERT_TRUE(simUserClickItem(simShownDialog(DIALOG_EDIT), EDIT_NEW));
        EXPECT_EQ("Edit Document(Expression(Name(\"Blank\") Body()))", simOutline(editDoc()));
    }

    // Runs module code the way the host would reach it: inside an entry
    // point (here the command entry point), so the protocol checks apply.
    static void runInside(const std::function<void()>& action) { runInsideModule(action); }
};

#endif
