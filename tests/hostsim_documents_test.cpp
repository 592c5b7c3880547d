// Documents of the simulated host as the module walks and edits them:
// element navigation, text ranges and positions, selections, the empty
// flow's anchor, unstructured text, and the errors a host would answer.
#include "tests/hostsim_fixture.h"

namespace {

// Positions (begin marker of each element; text one per character):
//  0 Library
//  1   Expression            2 Name [2,3]   4 Body [4,5]        6 end
//  7   Expression            8 Name "Alpha" 9-13, end 14
//                            15 Body: 16 Para: "Hello " 17-22, 23 Emph "big" 24-26 end 27,
//                                              " world" 28-33, end 34; end 35      36 end
// 37   Expression           38 Name "Beta" 39-42 end 43; 44 Body 45 Para "Two" 46-48 49 50; 51 end
// 52 end of Library; the flow is 53 positions long.
const char* const libraryXml =
    "<document><flow><element def=\"Library\">"
    "<element def=\"Expression\"><element def=\"Name\"/><element def=\"Body\"/></element>"
    "<element def=\"Expression\"><element def=\"Name\">Alpha</element><element def=\"Body\">"
    "<element def=\"Para\">Hello <element def=\"Emph\">big</element> world</element>"
    "</element></element>"
    "<element def=\"Expression\"><element def=\"Name\">Beta</element><element def=\"Body\">"
    "<element def=\"Para\">Two</element></element></element>"
    "</element></flow></document>";

struct Documents : HostSimTest {
    int32_t lib = 0;
    int32_t root = 0;
    std::vector<int32_t> expressions;

    void SetUp() override
    {
        HostSimTest::SetUp();
        simBeginDirectSession(simSession.clientId);
        std::string error;
        lib = simOpenDocumentXml(libraryXml, "C:\\work\\lib.doc", &error);
        ASSERT_NE(0, lib) << error;
        root = simRootElement(lib);
        expressions = simChildElements(root);
        ASSERT_EQ(3u, expressions.size());
    }

    int32_t nameOf(int32_t expression) { return requestId(lib, expression, 1623); }
    int32_t bodyOf(int32_t expression) { return requestId(lib, nameOf(expression), 1626); }
};

TEST_F(Documents, WalkFromTheFlowToEveryExpression)
{
    int32_t flow = requestId(0, lib, 422);
    EXPECT_EQ(root, requestId(lib, flow, 1509));
    EXPECT_EQ(simFindDefinition(lib, "Library"), requestId(lib, root, 1621));
    std::vector<int32_t> walked;
    for (int32_t e = requestId(lib, root, 1623); e != 0; e = requestId(lib, e, 1626)) walked.push_back(e);
    EXPECT_EQ(expressions, walked);
    EXPECT_EQ(expressions[2], requestId(lib, root, 1624));
    EXPECT_EQ(expressions[1], requestId(lib, expressions[2], 1625));
    EXPECT_EQ(0, requestId(lib, expressions[0], 1625));
    EXPECT_EQ(root, requestId(lib, expressions[1], 1622));
    EXPECT_EQ(0, requestId(lib, root, 1622));                  // the root has no parent
    EXPECT_EQ(0, requestId(lib, nameOf(expressions[0]), 1623)); // an empty element has no child
    // Siblings skip the text between elements.
    int32_t para = requestId(lib, bodyOf(expressions[1]), 1623);
    int32_t emph = requestId(lib, para, 1623);
    EXPECT_EQ("Emph(\"big\")", simElementOutline(emph));
    EXPECT_EQ(0, requestId(lib, emph, 1626));
    EXPECT_EQ(emph, requestId(lib, para, 1624));
}

TEST_F(Documents, ElementTextRangeAndTheFirstPlaceInside)
{
    int32_t text = simDocument(lib)->textObject;
    struct { int32_t element; int32_t begin, end; } cases[] = {
        {root, 0, 52},
        {expressions[0], 1, 6},
        {nameOf(expressions[0]), 2, 3},
        {nameOf(expressions[1]), 8, 14},
        {bodyOf(expressions[2]), 44, 50},
    };
    for (auto& c : cases) {
        TextRange range = requestTextRange(lib, c.element, 1071);
        EXPECT_EQ(text, range.begin.objectId);
        EXPECT_EQ(c.begin, range.begin.offset) << simElementOutline(c.element);
        EXPECT_EQ(c.end, range.end.offset) << simElementOutline(c.element);
    }
    // begin + 1 is the first place inside: text added there starts the name.
    for (int32_t expression : {expressions[0], expressions[1]}) {
        int32_t name = nameOf(expression);
        TextRange range = requestTextRange(lib, name, 1071);
        TextLocation inside{range.begin.objectId, range.begin.offset + 1};
        TextLocation after{};
        HostRequest add = sendRequest(74, {lib, (intptr_t)&inside, (intptr_t)"New ", (intptr_t)&after});
        EXPECT_EQ(0, add.reply);
        EXPECT_EQ(inside.offset + 4, after.offset);
        EXPECT_EQ(0u, simElementText(name).find("New "));
    }
    EXPECT_EQ("New ", simElementText(nameOf(expressions[0])));
    EXPECT_EQ("New Alpha", simElementText(nameOf(expressions[1])));
    // The range from begin + 1 to the end is exactly the content.
    TextRange body = requestTextRange(lib, bodyOf(expressions[1]), 1071);
    ASSERT_EQ(0, requestSetTextRange(lib, body.begin.offset + 1, body.end.offset));
    sendRequest(41, {lib, 0});
    EXPECT_EQ("Para(\"Hello \" Emph(\"big\") \" world\")", simClipboardOutline());
}

TEST_F(Documents, GetTextGivesStringItemsOfTheElement)
{
    TextItemList items{-1, nullptr};
    int32_t para = requestId(lib, bodyOf(expressions[1]), 1623);
    ASSERT_EQ(0, sendRequest(126, {lib, para, 1, (intptr_t)&items}).reply);
    ASSERT_EQ(3, items.len);
    EXPECT_EQ(0, items.val[0].offset);
    EXPECT_EQ(1, items.val[0].dataType);
    EXPECT_STREQ("Hello ", items.val[0].value.string);
    EXPECT_EQ(7, items.val[1].offset);
    EXPECT_STREQ("big", items.val[1].value.string);
    EXPECT_STREQ(" world", items.val[2].value.string);
    EXPECT_EQ("getText(" + std::to_string(lib) + ", " + std::to_string(para) +
                  ", 1) -> [{0, 1, \"Hello \"}, {7, 1, \"big\"}, {11, 1, \" world\"}]",
              simLog.entries.back().line());
    sendRequest(126, {lib, nameOf(expressions[0]), 1, (intptr_t)&items});
    EXPECT_EQ(0, items.len);   // an empty name has no items
}

TEST_F(Documents, RootMadeInAnEmptyFlowAtTheAnchor)
{
    int32_t doc = simOpenDocumentXml(
        "<document><definitions><definition name=\"Edit Document\"/></definitions><flow/></document>",
        "C:\\work\\editor.tpl");
    int32_t flow = requestId(0, doc, 422);
    EXPECT_EQ(0, requestId(doc, flow, 1509));
    int32_t frame = requestId(doc, flow, 1169);
    int32_t anchor = requestId(doc, frame, 972);
    int32_t slot = -1;
    HostRequest named = sendRequest(63, {doc, 41, (intptr_t)"Edit Document", (intptr_t)&slot});
    ASSERT_EQ(0, slot);
    int32_t definition = (int32_t)named.reply;
    EXPECT_EQ(simFindDefinition(doc, "Edit Document"), definition);
    TextLocation at{anchor, 0};
    slot = -1;
    HostRequest made = sendRequest(69, {doc, definition, (intptr_t)&at, (intptr_t)&slot});
    ASSERT_EQ(0, slot);
    EXPECT_EQ(made.reply, requestId(doc, flow, 1509));
    EXPECT_EQ(definition, requestId(doc, (int32_t)made.reply, 1621));
    EXPECT_EQ("Edit Document()", simOutline(doc));
    // A second root has no place.
    sendRequest(69, {doc, definition, (intptr_t)&at, (intptr_t)&slot});
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, slot);
}

TEST_F(Documents, HostOp89GivesTheSelectedRootTheDefinition)
{
    int32_t doc = simOpenDocumentXml(
        "<document><definitions><definition name=\"Edit Document\"/></definitions>"
        "<flow><element def=\"Other\"><element def=\"Expression\"/></element></flow></document>",
        "C:\\work\\e.doc");
    int32_t rootId = simRootElement(doc);
    int32_t editDef = simFindDefinition(doc, "Edit Document");
    EXPECT_EQ(SIM_ERR_BAD_SELECTION, sendRequest(89, {doc, editDef}).reply);   // nothing selected
    // selectElement(root): {parent 0, root, 0} .. {parent 0, next 0, 0}
    ASSERT_EQ(0, requestSelectElements(doc, {0, rootId, 0}, {0, 0, 0}));
    int32_t child = requestId(doc, rootId, 1623);
    EXPECT_EQ(0, sendRequest(89, {doc, editDef}).reply);
    // The re-tagged root is a new element: read the root again.
    int32_t error = 0;
    requestId(doc, rootId, 1621, &error);
    EXPECT_EQ(SIM_ERR_BAD_ID, error);
    int32_t newRoot = requestId(doc, requestId(0, doc, 422), 1509);
    EXPECT_NE(rootId, newRoot);
    EXPECT_EQ(editDef, requestId(doc, newRoot, 1621));
    EXPECT_EQ(child, requestId(doc, newRoot, 1623));     // children keep their ids
    EXPECT_EQ(newRoot, requestId(doc, child, 1622));
    EXPECT_EQ("Edit Document(Expression())", simOutline(doc));
    EXPECT_EQ(0, sendRequest(89, {doc, editDef}).reply);   // the selection is still the root
    EXPECT_EQ(SIM_ERR_BAD_ID, sendRequest(89, {doc, simFindDefinition(lib, "Name")}).reply);
}

TEST_F(Documents, ElementSelectionSeenAsText)
{
    int32_t text = simDocument(lib)->textObject;
    struct {
        ElementLocation begin, end;
        int32_t textBegin, textEnd;
    } cases[] = {
        {{root, expressions[1], 0}, {root, expressions[2], 0}, 7, 37},  // selectElement
        {{root, expressions[2], 0}, {root, 0, 0}, 37, 52},              // the last child
        {{root, 0, 0}, {root, 0, 0}, 52, 52},                           // after the last child
        {{0, root, 0}, {0, 0, 0}, 0, 53},                               // the root itself
    };
    for (auto& c : cases) {
        ASSERT_EQ(0, requestSelectElements(lib, c.begin, c.end));
        TextRange seen = requestTextRange(0, lib, 109);
        EXPECT_EQ(text, seen.begin.objectId);
        EXPECT_EQ(c.textBegin, seen.begin.offset);
        EXPECT_EQ(c.textEnd, seen.end.offset);
    }
    // Places that are not in the document.
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, requestSelectElements(lib, {root, nameOf(expressions[0]), 0}, {root, 0, 0}));
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, requestSelectElements(lib, {root, expressions[0], 1}, {root, 0, 0}));
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, requestSelectElements(lib, {root, expressions[2], 0}, {root, expressions[0], 0}));
}

TEST_F(Documents, TextSelectionNoneAndInsertionPoints)
{
    int32_t text = simDocument(lib)->textObject;
    simClearDocumentSelection(lib);
    TextRange none = requestTextRange(0, lib, 109);
    EXPECT_EQ(0, none.begin.objectId);
    EXPECT_EQ(0, none.end.objectId);
    ASSERT_EQ(0, requestSetTextRange(lib, 10, 10));
    TextRange point = requestTextRange(0, lib, 109);
    EXPECT_EQ((TextLocation{text, 10}).offset, point.begin.offset);
    EXPECT_EQ(point.begin.offset, point.end.offset);
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, requestSetTextRange(lib, 10, 54));   // past the end
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, requestSetTextRange(lib, 12, 10));   // backwards
    TextRange foreign{{root, 1}, {root, 2}};
    EXPECT_EQ(SIM_ERR_BAD_LOCATION, sendRequest(109, {0, lib, 109, (intptr_t)&foreign}).reply);
    TextRange cleared{{0, 0}, {0, 0}};
    EXPECT_EQ(0, sendRequest(109, {0, lib, 109, (intptr_t)&cleared}).reply);
    EXPECT_EQ(0, requestTextRange(0, lib, 109).begin.objectId);
}

TEST_F(Documents, WrongIdsPropertiesKindsAndContainersAreErrors)
{
    struct { int32_t container, object, property, error; } cases[] = {
        {lib, 999999, 1623, SIM_ERR_BAD_ID},
        {0, root, 1623, SIM_ERR_BAD_CONTAINER},        // an element lives in its document
        {lib, lib, 422, SIM_ERR_BAD_CONTAINER},         // a document stands alone
        {0, lib, 1623, SIM_ERR_WRONG_KIND},             // a document has no first child
        {lib, root, 4242, SIM_ERR_BAD_PROPERTY},
        {lib, root, 20, SIM_ERR_WRONG_KIND},
        {0, lib, 108, SIM_ERR_BAD_PROPERTY},            // a string, not an id
    };
    for (auto& c : cases) {
        int32_t error = 0;
        requestId(c.container, c.object, c.property, &error);
        EXPECT_EQ(c.error, error) << c.container << " " << c.object << " " << c.property;
    }
}

TEST_F(Documents, DocumentPropertiesAndTheSession)
{
    EXPECT_EQ("C:\\work\\lib.doc", requestString(0, lib, 20));
    sendRequest(101, {0, lib, 108, (intptr_t)"Exp: Alpha"});
    EXPECT_EQ("Exp: Alpha", simDocument(lib)->statusLine);
    EXPECT_EQ(0, requestId(0, 0, 51));
    EXPECT_EQ(0, sendRequest(103, {0, 0, 51, lib}).reply);
    EXPECT_EQ(lib, requestId(0, 0, 51));
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(103, {0, 0, 51, root}).reply);
    EXPECT_EQ(1, requestInt(0, lib, 110));     // opened by the user: shown
    sendRequest(94, {0, lib, 110, 0});
    EXPECT_EQ(0, requestInt(0, lib, 110));
    sendRequest(94, {0, lib, 32, 1});
    EXPECT_EQ(1, simDocument(lib)->mark32);
    simSetSessionString(89, "C:\\HOME");
    EXPECT_EQ("C:\\HOME", requestString(0, 0, 89));
    EXPECT_EQ("MSWindows", requestString(0, 0, 47));
    EXPECT_EQ(SIM_ERR_BAD_PROPERTY, sendRequest(101, {0, lib, 20, (intptr_t)"x"}).reply);   // read-only
}

// A hidden or closed window is not the active one: the last one active
// that is still on screen takes over, or none.
TEST_F(Documents, HidingOrClosingTheActiveDocumentHandsOver)
{
    const char* xml = "<document><flow>x</flow></document>";
    int32_t a = simOpenDocumentXml(xml, "C:\\a.doc");
    int32_t b = simOpenDocumentXml(xml, "C:\\b.doc");
    int32_t c = simOpenDocumentXml(xml, "C:\\c.doc");
    auto active = [] { return requestId(0, 0, 51); };
    auto show = [](int32_t doc, int32_t on) { ASSERT_EQ(0, sendRequest(94, {0, doc, 110, on}).reply); };
    simSetActiveDocument(a);
    simSetActiveDocument(b);
    ASSERT_EQ(0, sendRequest(103, {0, 0, 51, c}).reply);
    show(c, 0);
    EXPECT_EQ(b, active());                   // hide the active: the one before
    show(c, 1);
    EXPECT_EQ(b, active());                   // showing does not activate
    show(a, 0);
    EXPECT_EQ(b, active());                   // hiding another changes nothing
    ASSERT_EQ(0, sendRequest(37, {b, 0}).reply);
    EXPECT_EQ(c, active());                   // close the active: the last shown one
    show(c, 0);
    EXPECT_EQ(0, active());                   // a is hidden, lib was never active
    // Only a window on screen can be made active.
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(103, {0, 0, 51, a}).reply);
    EXPECT_EQ(0, active());
    simSetActiveDocument(lib);
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(103, {0, 0, 51, c}).reply);
    EXPECT_EQ(lib, active());
    show(lib, 0);
    EXPECT_EQ(0, active());                   // the only one shown and active, hidden
}

TEST_F(Documents, UnstructuredDocumentHoldsPlainText)
{
    int32_t memo = simOpenDocumentXml("<document><flow>Dear Sir, thanks.</flow></document>", "C:\\memo.doc");
    EXPECT_EQ(0, requestId(memo, requestId(0, memo, 422), 1509));
    EXPECT_EQ(0, requestTextRange(0, memo, 109).begin.offset);   // opened at the start
    ASSERT_TRUE(simPlaceInsertionPoint(memo, "Dear Sir", true));
    // Structured content goes in as its text.
    ASSERT_EQ(0, requestSelectElements(lib, {root, expressions[1], 0}, {root, expressions[2], 0}));
    sendRequest(41, {lib, 0});
    EXPECT_EQ(0, sendRequest(42, {memo, 0}).reply);
    EXPECT_EQ("\"Dear SirAlphaHello big world, thanks.\"", simOutline(memo));
    EXPECT_EQ(8 + 20, requestTextRange(0, memo, 109).begin.offset);
}

}  // namespace
