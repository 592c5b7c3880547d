// Inserting an expression: the requests it makes, what lands in the active
// document and where its selection ends, and every way it gives up.
#include "tests/app_fixture.h"

#include "app/insert.h"
#include "host/host_codes.h"

namespace {

struct Insert : AppTest {
    int32_t doc = 0;

    void start(const std::vector<std::string>& library)
    {
        startWith(library);
        doc = openLetter();
    }

    // Runs an insertion as the host would deliver it: inside an entry point.
    void insert(int32_t index)
    {
        runInside([index] { insertExpression(index); });
    }
};

std::string id(int32_t value)
{
    return std::to_string(value);
}

TEST_F(Insert, RequestsInOrder)
{
    start({"Alpha", "Beta"});
    int32_t lib = libraryDoc();
    int32_t beta = libraryExpressions(lib).at(1);
    std::vector<int32_t> parts = simChildElements(beta);
    ASSERT_EQ(2u, parts.size());
    int32_t textObject = simDocument(doc)->textObject;
    TextRange before = simTextSelection(doc);
    ASSERT_EQ(before.begin.offset, before.end.offset);

    size_t mark = simLogMark();
    insert(1);
    std::vector<std::string> calls = simLogCalls(mark);
    ASSERT_EQ(16u, calls.size()) << simLogText(mark);
    std::string D = id(doc), L = id(lib);
    std::string at = "{" + id(textObject) + ", " + id(before.begin.offset) + "}";
    std::vector<std::string> expected = {
        "getId(0, 0, 51)",
        "getId(" + L + ", " + id(beta) + ", 1623)",
        "getText(" + L + ", " + id(parts[0]) + ", 1)",
        "getTextRange(0, " + D + ", 109)",
        "getId(" + L + ", " + id(beta) + ", 1623)",
        "getId(" + L + ", " + id(parts[0]) + ", 1626)",
        "getTextRange(" + L + ", " + id(parts[1]) + ", 1071)",
    };
    for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(expected[i], calls[i]) << i;
    // The library's selection: one past the body's begin marker, to its end.
    TextRange body = requestTextRange(lib, parts[1], 1071);
    EXPECT_EQ("setTextRange(0, " + L + ", 109, {{" + id(body.begin.objectId) + ", " +
                  id(body.begin.offset + 1) + "}, {" + id(body.end.objectId) + ", " +
                  id(body.end.offset) + "}})",
              calls[7]);
    EXPECT_EQ("copySelection(" + L + ", 0)", calls[8]);
    EXPECT_EQ("setTextRange(0, " + D + ", 109, {" + at + ", " + at + "})", calls[9]);
    EXPECT_EQ("pasteClipboard(" + D + ", 0)", calls[10]);
    EXPECT_EQ("getTextRange(0, " + D + ", 109)", calls[11]);
    TextRange after = simTextSelection(doc);
    std::string behind = "{" + id(after.end.objectId) + ", " + id(after.end.offset) + "}";
    EXPECT_EQ("setTextRange(0, " + D + ", 109, {" + at + ", " + behind + "})", calls[12]);
    EXPECT_EQ("hostOp32(" + D + ", " + D + ", 1)", calls[13]);
    EXPECT_EQ("setTextRange(0, " + D + ", 109, {" + behind + ", " + behind + "})", calls[14]);
    EXPECT_EQ("hostOp51(" + D + ")", calls[15]);
}

TEST_F(Insert, ReplacesASelectionSpanningText)
{
    start({"Alpha"});
    ASSERT_TRUE(simSelectText(doc, "reader"));
    insert(0);
    EXPECT_EQ("Dear Body of Alpha, thanks.", simFlowText(doc));
    TextRange selection = simTextSelection(doc);
    EXPECT_EQ(selection.begin.offset, selection.end.offset);
}

TEST_F(Insert, IntoTheLibraryItselfStillWorksLikeAnyDocument)
{
    start({"Alpha"});
    int32_t other = simOpenDocumentXml(letterXml, "C:\\Home\\other.doc");
    simSetActiveDocument(other);
    simPlaceInsertionPoint(other, "thanks", true);
    insert(0);
    EXPECT_EQ("Dear reader, thanksBody of Alpha.", simFlowText(other));
}

TEST_F(Insert, GivingUp)
{
    start({"Alpha", "Beta"});
    struct {
        const char* what;
        std::function<void(Insert&)> arrange;
        int32_t index;
        std::vector<std::string> alerts;
    } cases[] = {
        {"no active document", [](Insert&) { simSetActiveDocument(0); }, -1,
         {"No active document."}},
        {"no active document, valid index", [](Insert&) { simSetActiveDocument(0); }, 0,
         {"No active document."}},
        {"index -1", [](Insert&) {}, -1, {}},
        {"index past the lists", [](Insert&) {}, 2, {}},
        {"index below -1", [](Insert&) {}, -7, {}},
        {"no selection", [](Insert& t) { simClearDocumentSelection(t.doc); }, 0, {}},
        {"copy refused", [](Insert&) { simFailOpcode(OP_COPY_SELECTION, SIM_ERR_INJECTED); }, 0,
         {"ERROR copying from expression library."}},
    };
    for (auto& c : cases) {
        simClearFaults();
        simAlerts.alerts.clear();
        simSetActiveDocument(doc);
        simPlaceInsertionPoint(doc, "Dear ", true);
        c.arrange(*this);
        insert(c.index);
        EXPECT_EQ(c.alerts, simAlertTexts()) << c.what;
        EXPECT_EQ("Dear reader, thanks.", simFlowText(doc)) << c.what;
        EXPECT_EQ(0, simLogCount("pasteClipboard")) << c.what;
    }
}

// The lists no longer match the library at a position (the user renamed
// Beta in the library document itself): nothing is inserted and the console
// names both names.
TEST_F(Insert, CrossCheckNamesBothNames)
{
    start({"Alpha", "Beta"});
    SimDocument* library = simDocument(libraryDoc());
    ASSERT_TRUE(simSelectText(libraryDoc(), "Beta"));   // the name, before "Body of Beta"
    int32_t begin = 0, end = 0, after = 0;
    ASSERT_TRUE(simSelectionOffsets(library, &begin, &end));
    ASSERT_EQ(SIM_OK, simDeleteRange(library, begin, end));
    ASSERT_EQ(SIM_OK, simInsertText(library, begin, "Gamma", &after));
    ASSERT_EQ("Gamma", expressionNameOf(libraryExpressions(libraryDoc()).at(1)));
    simSetActiveDocument(doc);
    insert(1);
    EXPECT_EQ((std::vector<std::string>{"ERROR finding correct expression."}), simAlertTexts());
    std::string console = simConsoleText();
    EXPECT_NE(std::string::npos, console.find("elementName: Gamma\nexpressionNames.val[1]: Beta\n"))
        << console;
    EXPECT_EQ("Dear reader, thanks.", simFlowText(doc));
}

// A host that reports the body's text as beginning at the largest offset:
// the selection one past it wraps round rather than overflow (the sanitizer
// build stops on an overflow), and the host is left to refuse it.
TEST_F(Insert, ABodyAtTheLargestOffsetDoesNotOverflow)
{
    start({"Alpha"});
    elementTextBeginsAt(INT32_MAX);
    size_t mark = simLogMark();
    insert(0);
    std::vector<std::string> selections = simLogCallsOf({"setTextRange"}, mark);
    ASSERT_FALSE(selections.empty());
    EXPECT_NE(std::string::npos, selections[0].find(std::to_string(INT32_MIN))) << selections[0];
}

}  // namespace
