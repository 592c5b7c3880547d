// The shared library a foreign host loads behaves, request for request, as
// the module linked into the tests.
#include "app/dialog_items.h"
#include "hostsim/build_paths.h"
#include "tests/edit_window_fixture.h"

#include "host/host_codes.h"

namespace {

struct SharedModule : AppTest {
    // Start-up and a Quick Insert session; the calls made and the letter.
    static std::pair<std::vector<std::string>, std::string> session()
    {
        installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Apple", "Beta"});
        EXPECT_TRUE(simStartModule());
        int32_t doc = openLetter();
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("A");
        simUserTypeText("A");
        simUserFunction(FN_NEXT_1);
        simUserFunction(FN_INSERT);
        simShutdown();
        return {simLogCalls(), simFlowText(doc)};
    }

    // The dialogs, the edit window, deleting, Quick New and the edit
    // document's notifications; the calls made and the saved library.
    static std::pair<std::vector<std::string>, std::string> editingSession()
    {
        writeFile(editorPath, editorXml);
        installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
        EXPECT_TRUE(simStartModule());
        int32_t doc = openLetter();
        simSelectText(doc, "reader");
        simUserCommand(CMD_EXPRESSION_LIB);
        int32_t library = simShownDialog(DIALOG_LIBRARY);
        simQueuePromptAnswer("Delta");
        simUserClickItem(library, LIBRARY_NEW);
        simUserClickItem(simShownDialog(DIALOG_EDIT), EDIT_SAVE);
        simUserSelectListPosition(library, 1);
        simUserClickItem(library, LIBRARY_CHANGE);
        simUserClickItem(simShownDialog(DIALOG_EDIT), EDIT_SAVE);
        simQueueModalAction(simSelectAction(0));
        simQueueModalAction(simClickAction(DELETE_MARK));
        simQueueModalAction(simDoubleClickAction(1));
        simQueueModalAction(simClickAction(DELETE_DONE));
        simUserClickItem(library, LIBRARY_DELETE);   // two marks, Done
        simUserCommand(CMD_EXPRESSION_EDIT);
        simUserDoubleClickListPosition(simShownDialog(DIALOG_EDIT), 1);
        // (the module's own variables are not the shared library's)
        int32_t editor = simFindDocumentByName(editorPath);
        simUserSaveDocument(editor);
        simUserFunction(FN_KEEP_ON_SCREEN);
        simUserCloseDocument(editor);
        simUserFunction(FN_KEEP_ON_SCREEN);
        simSetActiveDocument(doc);
        simSelectText(doc, "thanks");
        simQueuePromptAnswer("Echo");
        simUserCommand(CMD_QUICK_NEW);
        simShutdown();
        return {simLogCalls(), readFile(savedLibraryPath)};
    }
};

TEST_F(SharedModule, SameRequestsAsTheLinkedModule)
{
    auto linked = session();
    EXPECT_EQ("Dear Body of Betareader, thanks.", linked.second);

    newSession();
    SimModule module{};
    std::string error;
    ASSERT_TRUE(simLoadModule(buildModulePath, &module, &error)) << error;
    simUseModule(module);
    auto shared = session();
    simUnloadModule(&module);

    EXPECT_EQ(linked.first, shared.first);
    EXPECT_EQ(linked.second, shared.second);
    EXPECT_GT(linked.first.size(), 40u);
    // Its banner reaches the host's console in the same six pieces.
    EXPECT_EQ((std::vector<std::string>{"Tessivar", ": Version ", "0.6", ", Release Date ",
                                        "November 27, 1996", "\n"}),
              simConsole.pieces);
}

TEST_F(SharedModule, SameRequestsAsTheLinkedModuleWhileEditing)
{
    auto linked = editingSession();
    EXPECT_NE(std::string::npos, linked.second.find("Echo"));

    newSession();
    SimModule module{};
    std::string error;
    ASSERT_TRUE(simLoadModule(buildModulePath, &module, &error)) << error;
    simUseModule(module);
    auto shared = editingSession();
    simUnloadModule(&module);

    for (size_t i = 0; i < std::min(linked.first.size(), shared.first.size()); i++)
        ASSERT_EQ(linked.first[i], shared.first[i]) << "request " << i;
    EXPECT_EQ(linked.first.size(), shared.first.size());
    EXPECT_EQ(linked.second, shared.second);
    EXPECT_GT(linked.first.size(), 300u);
}

}  // namespace
