// Documents on the simulated disk: opening through Windows-form paths, the
// XML format, atomic saves, new ids on save, and the sample documents.
#include "hostsim/build_paths.h"
#include "tests/hostsim_fixture.h"

#include <filesystem>

namespace {

std::string sample(const char* name)
{
    std::string contents;
    simReadHostFile(std::string(buildSourceDir) + "/samples/" + name, &contents);
    return contents;
}

struct Files : HostSimTest {
    PropertyValue openEntries[2] = {};
    PropertyValueList openParams{2, openEntries};
    PropertyValueList* returned = nullptr;

    void SetUp() override
    {
        HostSimTest::SetUp();
        simBeginDirectSession(simSession.clientId);
        openEntries[0].code = 1;
        openEntries[0].value.type = 1;
        openEntries[1].code = 5;   // shown: 0 opens the document hidden
        openEntries[1].value.type = 1;
    }

    int32_t open(const char* name, int32_t* error)
    {
        *error = 0x77;
        return (int32_t)sendRequest(18, {(intptr_t)name, (intptr_t)&openParams, (intptr_t)&returned,
                                         (intptr_t)error}).reply;
    }

    int32_t save(int32_t docId, const char* name, int32_t* error)
    {
        PropertyValueList saveParams{0, nullptr};
        *error = 0x77;
        return (int32_t)sendRequest(24, {docId, (intptr_t)name, (intptr_t)&saveParams,
                                         (intptr_t)&returned, (intptr_t)error}).reply;
    }

    std::vector<std::string> sandboxFiles()
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::recursive_directory_iterator(sandbox))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(Files, OpenThroughAWindowsPath)
{
    writeFile("C:\\Host\\fminit\\exprlib.tpl", sample("exprlib.tpl"));
    int32_t error = 0;
    int32_t doc = open("C:\\Host\\fminit\\exprlib.tpl", &error);
    ASSERT_EQ(0, error);
    ASSERT_NE(0, doc);
    ASSERT_NE(nullptr, returned);   // the host's list: read before the next request
    EXPECT_EQ(0, returned->val[0].value.payload[0]);
    EXPECT_EQ("C:\\Host\\fminit\\exprlib.tpl", requestString(0, doc, 20));
    EXPECT_EQ(0, requestInt(0, doc, 110));   // open parameter 5 was 0
    // Opening the same file again gives the open document.
    EXPECT_EQ(doc, open("c:\\host\\FMINIT\\exprlib.tpl", &error));
    openEntries[1].value.payload[0] = 1;
    int32_t shown = open("C:\\Host\\fminit\\exprlib.tpl", &error);
    EXPECT_EQ(doc, shown);
}

TEST_F(Files, MissingOrMalformedFilesAreErrors)
{
    struct { const char* contents; int32_t error; } cases[] = {
        {nullptr, SIM_ERR_NO_FILE},
        {"<document><flow>", SIM_ERR_BAD_FILE},
        {"<doc><flow/></doc>", SIM_ERR_BAD_FILE},
        {"<document/>", SIM_ERR_BAD_FILE},
        {"<document><flow><element def=\"A\"/><element def=\"B\"/></flow></document>", SIM_ERR_BAD_FILE},
        {"<document><flow>text<element def=\"A\"/></flow></document>", SIM_ERR_BAD_FILE},
        {"<document><flow><element/></flow></document>", SIM_ERR_BAD_FILE},
        {"<document><flow><para>x</para></flow></document>", SIM_ERR_BAD_FILE},
    };
    int i = 0;
    for (auto& c : cases) {
        std::string name = "C:\\work\\case" + std::to_string(i++) + ".doc";
        if (c.contents != nullptr) writeFile(name, c.contents);
        int32_t error = 0;
        EXPECT_EQ(0, open(name.c_str(), &error)) << name;
        EXPECT_EQ(c.error, error) << name;
    }
    int32_t error = 0;
    EXPECT_EQ(0, open("relative\\name.doc", &error));
    EXPECT_EQ(SIM_ERR_NO_FILE, error);
}

TEST_F(Files, SaveWritesAtomicallyAndRenamesTheDocument)
{
    writeFile("C:\\Host\\exprlib.tpl", sample("exprlib.tpl"));
    int32_t error = 0;
    int32_t doc = open("C:\\Host\\exprlib.tpl", &error);
    std::string outline = simOutline(doc);
    EXPECT_EQ(0, save(doc, "C:\\Home\\vorn.lib", &error));
    EXPECT_EQ(SIM_ERR_WRITE_FAILED, error) << "no folder C:\\Home yet";
    writeFile("C:\\Home\\notes.txt", "");
    EXPECT_EQ(doc, save(doc, "C:\\Home\\vorn.lib", &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ("C:\\Home\\vorn.lib", requestString(0, doc, 20));
    std::vector<std::string> files = sandboxFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"exprlib.tpl", "notes.txt", "vorn.lib"}), files);   // no temporaries
    std::string error2;
    int32_t reread = simOpenDocumentXml(readFile("C:\\Home\\vorn.lib"), "copy", &error2);
    ASSERT_NE(0, reread) << error2;
    EXPECT_EQ(outline, simOutline(reread));
}

TEST_F(Files, SaveCanGiveANewIdEachTime)
{
    writeFile("C:\\work\\exprlib.tpl", sample("exprlib.tpl"));
    int32_t error = 0;
    int32_t doc = open("C:\\work\\exprlib.tpl", &error);
    int32_t root = simRootElement(doc);
    sendRequest(94, {0, doc, 110, 1});
    simSetActiveDocument(doc);
    simSession.newIdOnSave = true;
    int32_t saved = save(doc, "C:\\work\\vorn.lib", &error);
    ASSERT_EQ(0, error);
    EXPECT_NE(doc, saved);
    requestInt(0, doc, 110, &error);
    EXPECT_EQ(SIM_ERR_BAD_ID, error);                  // the old id is gone
    EXPECT_EQ(root, requestId(saved, requestId(0, saved, 422), 1509));   // elements keep theirs
    requestId(doc, root, 1623, &error);
    EXPECT_EQ(SIM_ERR_BAD_CONTAINER, error);
    // The saved document is the active one, and keeps its place in the
    // order of activation under its new id.
    EXPECT_EQ(saved, requestId(0, 0, 51));
    int32_t other = simOpenDocumentXml("<document><flow>x</flow></document>", "C:\\other.doc");
    simSetActiveDocument(other);
    sendRequest(94, {0, other, 110, 0});
    EXPECT_EQ(saved, requestId(0, 0, 51));
}

TEST_F(Files, TextSurvivesTheRoundTrip)
{
    std::string error;
    int32_t doc = simOpenDocumentXml("<document><flow><element def=\"P\"/></flow></document>", "C:\\x.doc", &error);
    SimDocument* d = simDocument(doc);
    int32_t after = 0;
    // runs with markup characters, edge spaces, and whitespace alone between elements
    ASSERT_EQ(SIM_OK, simInsertText(d, 1, " a<b> & \"c\" ", &after));
    std::vector<SimFragmentNode> emphasis{{true, "Emph", "", {{false, "", "x", {}}}}};
    ASSERT_EQ(SIM_OK, simInsertFragment(d, after, emphasis, &after));
    ASSERT_EQ(SIM_OK, simInsertText(d, after, "  ", &after));
    ASSERT_EQ(SIM_OK, simInsertFragment(d, after, emphasis, &after));
    ASSERT_EQ(SIM_OK, simInsertText(d, after, "tail ", &after));
    std::string outline = simOutline(doc);
    EXPECT_EQ("P(\" a<b> & \\\"c\\\" \" Emph(\"x\") \"  \" Emph(\"x\") \"tail \")", outline);
    int32_t reread = simOpenDocumentXml(simDocumentXml(doc), "C:\\y.doc", &error);
    ASSERT_NE(0, reread) << error;
    EXPECT_EQ(outline, simOutline(reread));
}

TEST_F(Files, SampleLibraryIsInNameOrder)
{
    std::string error;
    int32_t lib = simOpenDocumentXml(sample("exprlib.tpl"), "C:\\samples\\exprlib.tpl", &error);
    ASSERT_NE(0, lib) << error;
    std::vector<int32_t> expressions = simChildElements(simRootElement(lib));
    ASSERT_GE(expressions.size(), 13u);
    EXPECT_EQ("Expression(Name() Body())", simElementOutline(expressions[0]));   // the blank template
    std::string previous;
    for (size_t i = 1; i < expressions.size(); i++) {
        std::vector<int32_t> parts = simChildElements(expressions[i]);
        ASSERT_EQ(2u, parts.size());
        EXPECT_EQ("Name", simDefinitionName(simElementNode(parts[0])->definition));
        EXPECT_EQ("Body", simDefinitionName(simElementNode(parts[1])->definition));
        std::string name = simElementText(parts[0]);
        if (i > 1) EXPECT_LT(previous, name);   // unsigned byte order
        EXPECT_FALSE(simChildElements(parts[1]).empty()) << name;
        previous = name;
    }
    int32_t editor = simOpenDocumentXml(sample("editor.tpl"), "C:\\samples\\editor.tpl", &error);
    ASSERT_NE(0, editor) << error;
    EXPECT_EQ("Edit Document", simDefinitionName(simElementNode(simRootElement(editor))->definition));
    int32_t letter = simOpenDocumentXml(sample("letter.doc"), "C:\\samples\\letter.doc", &error);
    ASSERT_NE(0, letter) << error;
    EXPECT_EQ("Letter", simDefinitionName(simElementNode(simRootElement(letter))->definition));
}

}  // namespace
