// Documents in tessivar-host's step report: the plug-in's edit window, a
// document opened hidden, shown and hidden through property 110, appears as
// documents do, so the person sees an expression arrive in it.
#include "tests/cli_fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

constexpr const char* editorPath = "C:\\Host\\fminit\\editor.tpl";

// The stand-in plug-in's edit window: 775 opens it hidden, 776 shows it and
// types a name into it, 777 makes it the active document, 774 hides it and
// gives the letter back, then changes its content while hidden.
struct CliEditDocument : CliTest {
    static int32_t letter, editor;

    void SetUp() override
    {
        CliTest::SetUp();
        writeFile(editorPath,
                  "<document><flow><element def=\"Edit Document\"><element def=\"Expression\">"
                  "<element def=\"Name\"></element><element def=\"Body\"></element>"
                  "</element></element></flow></document>");
        letter = simOpenDocumentXml("<document><flow><element def=\"Letter\"><element def=\"Para\">"
                                    "Dear reader,</element></element></flow></document>",
                                    "C:\\Home\\letter.doc");
        simSetActiveDocument(letter);
        editor = 0;
        fake().command = [](int32_t code) {
            int32_t after = 0;
            switch (code) {
            case 775:
                editor = simOpenDocumentFile(editorPath, false);
                break;
            case 776:
                sendRequest(94, {0, editor, 110, 1});
                simInsertText(simDocument(editor), 3, "Greeting", &after);
                break;
            case 777:
                sendRequest(103, {0, 0, 51, editor});
                break;
            case 774:
                sendRequest(94, {0, editor, 110, 0});
                sendRequest(103, {0, 0, 51, letter});
                simInsertText(simDocument(editor), 3, "Warm ", &after);
                break;
            }
        };
    }
};

int32_t CliEditDocument::letter;
int32_t CliEditDocument::editor;

TEST_F(CliEditDocument, HiddenThenShownThenHidden)
{
    std::string opened = command(775);
    std::string id = std::to_string(editor);
    EXPECT_EQ(std::string("  opened ") + editorPath + " (id " + id + ", hidden)\n", opened)
        << "a hidden document is named, not printed";

    std::string shown = command(776);
    EXPECT_EQ(0u, shown.find(std::string("  document ") + editorPath + " (id " + id + ", shown): shown now\n"))
        << shown;
    EXPECT_TRUE(contains(shown, "Name: Greeting")) << "the name arrives in it:\n" << shown;
    EXPECT_FALSE(contains(shown, "letter.doc")) << "the active letter did not change";

    std::string active = command(777);
    EXPECT_EQ(0u, active.find(std::string("  document ") + editorPath + " (id " + id +
                              ", active, shown): active now\n"))
        << active;

    std::string hidden = command(774);
    EXPECT_TRUE(contains(hidden, std::string("  document ") + editorPath + " (id " + id + ", hidden): hidden now\n"))
        << hidden;
    EXPECT_TRUE(contains(hidden, "its content changed (show " + id + " prints it)")) << hidden;
    EXPECT_FALSE(contains(hidden, "Warm Greeting")) << "a hidden document's text is not printed";
    EXPECT_TRUE(contains(hidden, "document C:\\Home\\letter.doc (id " + std::to_string(letter) +
                                     ", active, shown): active now"))
        << hidden;

    EXPECT_TRUE(contains(run("show editor"), "Name: Warm Greeting"));
}

}  // namespace
