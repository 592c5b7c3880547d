// Copy, paste and clear in the simulated host, the way the module moves
// expressions between the library, the edit window and a user's document.
#include "tests/hostsim_fixture.h"

namespace {

const char* const libraryXml =
    "<document><flow><element def=\"Library\">"
    "<element def=\"Expression\"><element def=\"Name\"/><element def=\"Body\"/></element>"
    "<element def=\"Expression\"><element def=\"Name\">Alpha</element><element def=\"Body\">"
    "<element def=\"Warning\"><element def=\"Para\">Hot <element def=\"Emph\">surface</element></element></element>"
    "</element></element>"
    "<element def=\"Expression\"><element def=\"Name\">Gamma</element><element def=\"Body\">"
    "<element def=\"Para\">Three</element></element></element>"
    "</element></flow></document>";

const char* const letterXml =
    "<document><flow><element def=\"Letter\">"
    "<element def=\"Para\">Dear customer,</element>"
    "<element def=\"Para\">Regards</element>"
    "</element></flow></document>";

struct Clipboard : HostSimTest {
    int32_t lib = 0, letter = 0, root = 0;
    std::vector<int32_t> expressions;

    void SetUp() override
    {
        HostSimTest::SetUp();
        simBeginDirectSession(simSession.clientId);
        lib = simOpenDocumentXml(libraryXml, "C:\\work\\vorn.lib");
        letter = simOpenDocumentXml(letterXml, "C:\\work\\letter.doc");
        root = simRootElement(lib);
        expressions = simChildElements(root);
    }

    void selectElement(int32_t doc, int32_t element)
    {
        int32_t parent = requestId(doc, element, 1622);
        int32_t next = requestId(doc, element, 1626);
        ASSERT_EQ(0, requestSelectElements(doc, {parent, element, 0}, {parent, next, 0}));
    }
};

// The steps of inserting an expression: select the body's content in the
// library, copy, restore the user's selection, paste, select what was
// inserted, put the insertion point behind it.
TEST_F(Clipboard, BodyContentPastedAtAnInsertionPoint)
{
    ASSERT_TRUE(simPlaceInsertionPoint(letter, "Dear", true));
    TextRange before = requestTextRange(0, letter, 109);
    int32_t body = requestId(lib, requestId(lib, expressions[1], 1623), 1626);
    TextRange content = requestTextRange(lib, body, 1071);
    content.begin.offset += 1;
    ASSERT_EQ(0, sendRequest(109, {0, lib, 109, (intptr_t)&content}).reply);
    ASSERT_EQ(0, sendRequest(41, {lib, 0}).reply);
    EXPECT_EQ("Warning(Para(\"Hot \" Emph(\"surface\")))", simClipboardOutline());
    ASSERT_EQ(0, sendRequest(109, {0, letter, 109, (intptr_t)&before}).reply);
    ASSERT_EQ(0, sendRequest(42, {letter, 0}).reply);
    TextRange after = requestTextRange(0, letter, 109);
    EXPECT_EQ(before.begin.offset + 2 + 2 + 4 + 2 + 7, after.begin.offset);   // the pasted positions
    EXPECT_EQ(after.begin.offset, after.end.offset);
    TextRange inserted{before.begin, after.end};
    ASSERT_EQ(0, sendRequest(109, {0, letter, 109, (intptr_t)&inserted}).reply);
    sendRequest(41, {letter, 0});
    EXPECT_EQ("Warning(Para(\"Hot \" Emph(\"surface\")))", simClipboardOutline());   // exactly that
    EXPECT_EQ("Letter(Para(\"Dear\" Warning(Para(\"Hot \" Emph(\"surface\"))) \" customer,\") "
              "Para(\"Regards\"))",
              simOutline(letter));
    // The library is unchanged and the pasted elements are new ones.
    EXPECT_EQ("Warning(Para(\"Hot \" Emph(\"surface\")))", simElementOutline(requestId(lib, body, 1623)));
    EXPECT_NE(requestId(lib, body, 1623), simFindElement(letter, "Warning", "Hot surface"));
}

TEST_F(Clipboard, PasteReplacesANonEmptyTextSelection)
{
    ASSERT_TRUE(simSelectText(lib, "Gamma"));
    sendRequest(41, {lib, 0});
    EXPECT_EQ("\"Gamma\"", simClipboardOutline());
    ASSERT_TRUE(simSelectText(letter, "customer"));
    ASSERT_EQ(0, sendRequest(42, {letter, 0}).reply);
    EXPECT_EQ("Letter(Para(\"Dear Gamma,\") Para(\"Regards\"))", simOutline(letter));
    TextRange after = requestTextRange(0, letter, 109);
    EXPECT_EQ(after.begin.offset, after.end.offset);
    // The insertion point stands right behind the pasted text: typing goes there.
    TextLocation at = after.begin;
    TextLocation end{};
    sendRequest(74, {letter, (intptr_t)&at, (intptr_t)"!", (intptr_t)&end});
    EXPECT_EQ("Letter(Para(\"Dear Gamma!,\") Para(\"Regards\"))", simOutline(letter));
}

TEST_F(Clipboard, TextRangeCuttingThroughElementsCopiesTheirText)
{
    ASSERT_TRUE(simSelectText(lib, "lphaHot"));   // from inside a name into a body
    sendRequest(41, {lib, 0});
    EXPECT_EQ("\"lphaHot\"", simClipboardOutline());
    sendRequest(39, {lib, 0});   // clearing such a range takes the text and keeps the elements
    EXPECT_EQ("Expression(Name(\"A\") Body(Warning(Para(\" \" Emph(\"surface\")))))",
              simElementOutline(expressions[1]));
}

TEST_F(Clipboard, ElementsSavedIntoTheLibraryInNameOrder)
{
    // The edit window's expression is copied and pasted into the library
    // between two expressions: the element selection collapsed before the
    // expression that must follow.
    int32_t edit = simOpenDocumentXml(
        "<document><flow><element def=\"Edit Document\"><element def=\"Expression\">"
        "<element def=\"Name\">Beta</element><element def=\"Body\">B</element>"
        "</element></element></flow></document>",
        "C:\\work\\editor.tpl");
    int32_t expression = simChildElements(simRootElement(edit))[0];
    selectElement(edit, expression);
    ASSERT_EQ(0, sendRequest(41, {edit, 0}).reply);
    ASSERT_EQ(0, requestSelectElements(lib, {root, expressions[2], 0}, {root, expressions[2], 0}));
    ASSERT_EQ(0, sendRequest(42, {lib, 0}).reply);
    std::vector<int32_t> now = simChildElements(root);
    ASSERT_EQ(4u, now.size());
    EXPECT_EQ(now[2], requestId(lib, expressions[2], 1625));   // the new one stands before Gamma
    EXPECT_EQ("Expression(Name(\"Beta\") Body(\"B\"))", simElementOutline(now[2]));
    // ... and after the last child when the position is {root, 0, 0}.
    ASSERT_EQ(0, requestSelectElements(lib, {root, 0, 0}, {root, 0, 0}));
    ASSERT_EQ(0, sendRequest(42, {lib, 0}).reply);
    EXPECT_EQ(5u, simChildElements(root).size());
    EXPECT_EQ("Expression(Name(\"Beta\") Body(\"B\"))", simElementOutline(requestId(lib, root, 1624)));
}

TEST_F(Clipboard, ClearingASelectedElementDeletesIt)
{
    int32_t doomed = expressions[1];
    selectElement(lib, doomed);
    ASSERT_EQ(0, sendRequest(39, {lib, 0}).reply);
    EXPECT_EQ((std::vector<int32_t>{expressions[0], expressions[2]}), simChildElements(root));
    int32_t error = 0;
    requestId(lib, doomed, 1623, &error);
    EXPECT_EQ(SIM_ERR_BAD_ID, error);   // its id is gone
    EXPECT_EQ(expressions[2], requestId(lib, expressions[0], 1626));
    TextRange left = requestTextRange(0, lib, 109);
    EXPECT_EQ(7, left.begin.offset);     // an insertion point where it stood
    EXPECT_EQ(7, left.end.offset);
}

TEST_F(Clipboard, TheSelectionSetLastIsTheOneCopied)
{
    selectElement(lib, expressions[2]);
    ASSERT_TRUE(simSelectText(lib, "Alpha"));
    sendRequest(41, {lib, 0});
    EXPECT_EQ("\"Alpha\"", simClipboardOutline());
    ASSERT_TRUE(simSelectText(lib, "Alpha"));
    selectElement(lib, expressions[2]);
    sendRequest(41, {lib, 0});
    EXPECT_EQ("Expression(Name(\"Gamma\") Body(Para(\"Three\")))", simClipboardOutline());
}

TEST_F(Clipboard, NothingOutsideTheRootAndNothingWithoutASelection)
{
    selectElement(lib, expressions[2]);
    sendRequest(41, {lib, 0});
    std::string letterBefore = simOutline(letter);
    ASSERT_EQ(0, requestSetTextRange(letter, 0, 0));   // before the root element
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, sendRequest(42, {letter, 0}).reply);
    EXPECT_EQ(letterBefore, simOutline(letter));
    simClearDocumentSelection(letter);
    EXPECT_EQ(SIM_ERR_BAD_SELECTION, sendRequest(42, {letter, 0}).reply);
    EXPECT_EQ(SIM_ERR_BAD_SELECTION, sendRequest(41, {letter, 0}).reply);
    EXPECT_EQ(SIM_ERR_BAD_SELECTION, sendRequest(39, {letter, 0}).reply);
    EXPECT_EQ(letterBefore, simOutline(letter));
}

TEST_F(Clipboard, ReplacingTheWholeRootInTheEditWindow)
{
    // What the edit window does: delete its expression, paste the template
    // after the root's last child.
    int32_t edit = simOpenDocumentXml(
        "<document><flow><element def=\"Edit Document\"><element def=\"Expression\">"
        "<element def=\"Name\">Old</element><element def=\"Body\"/></element></element></flow></document>",
        "C:\\work\\editor.tpl");
    int32_t editRoot = simRootElement(edit);
    selectElement(edit, requestId(edit, editRoot, 1623));
    ASSERT_EQ(0, sendRequest(39, {edit, 0}).reply);
    selectElement(lib, expressions[0]);
    ASSERT_EQ(0, sendRequest(41, {lib, 0}).reply);
    ASSERT_EQ(0, requestSelectElements(edit, {editRoot, 0, 0}, {editRoot, 0, 0}));
    ASSERT_EQ(0, sendRequest(42, {edit, 0}).reply);
    EXPECT_EQ("Edit Document(Expression(Name() Body()))", simOutline(edit));
    EXPECT_NE(0, simFindDefinition(edit, "Name"));   // definitions travel by name
}

}  // namespace
