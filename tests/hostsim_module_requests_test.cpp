// The module's own request functions against the simulated host: the two
// sides of every word agree, on the sample library and edit template.
#include "hostsim/build_paths.h"
#include "tests/hostsim_fixture.h"

#include <stdlib.h>

#include "host/host_requests.h"
#include "host/param_lists.h"

namespace {

struct ModuleRequests : HostSimTest {
    PropertyValueList* returned = nullptr;

    void SetUp() override
    {
        HostSimTest::SetUp();
        ASSERT_TRUE(simCopyHostFiles(std::string(buildSourceDir) + "/samples", "C:\\Host\\fminit"));
        simUseModule(simLinkedModule());
        ASSERT_EQ(0, simStartup());
        lastHostError = 0;
    }

    void TearDown() override
    {
        if (returned != nullptr) freePropertyValueList(returned);
        simShutdown();
        HostSimTest::TearDown();
    }

    int32_t openHidden(const char* name)
    {
        PropertyValueList params = makeDefaultOpenParams();
        params.val[findProperty(&params, 5)].value.payload[0] = 0;
        int32_t doc = openDocument(name, &params, &returned);
        freePropertyValueList(&params);
        return doc;
    }
};

TEST_F(ModuleRequests, WalkTheLibraryAsStartUpDoes)
{
    int32_t lib = openHidden("C:\\Host\\fminit\\exprlib.tpl");
    ASSERT_NE(0, lib);
    EXPECT_EQ(0, lastHostError);
    EXPECT_EQ(0, getInt(0, lib, 110));   // opened hidden
    ASSERT_NE(nullptr, returned);
    EXPECT_EQ(2, returned->len);         // the module's own copy of the host's list
    int32_t flow = getId(0, lib, 422);
    int32_t root = getId(lib, flow, 1509);
    int32_t first = getId(lib, root, 1623);
    std::vector<std::string> names;
    for (int32_t e = getId(lib, first, 1626); e != 0; e = getId(lib, e, 1626)) {
        TextItemList items = getText(lib, getId(lib, e, 1623), 1);
        ASSERT_GE(items.len, 1);
        names.push_back(items.val[0].value.string);
        freeTextItemList(&items);
    }
    EXPECT_EQ(0, lastHostError);
    ASSERT_EQ(16u, names.size());
    EXPECT_EQ("Address", names.front());
    EXPECT_EQ("\xCB propos de Corvandel", names.back());   // "À propos ...", the host's byte for À
    TextItemList blank = getText(lib, getId(lib, first, 1623), 1);
    EXPECT_EQ(0, blank.len);   // the template's name is empty
    freeTextItemList(&blank);
}

TEST_F(ModuleRequests, SaveAdoptsTheNewIdAndTheFileReadsBack)
{
    int32_t lib = openHidden("C:\\Host\\fminit\\exprlib.tpl");
    simSession.newIdOnSave = true;
    PropertyValueList params = makeDefaultSaveParams();
    PropertyValueList* saved = nullptr;
    int32_t newId = saveDocument(lib, "C:\\Host\\vorn.lib", &params, &saved);
    freePropertyValueList(&params);
    EXPECT_NE(0, newId);
    EXPECT_NE(lib, newId);
    EXPECT_EQ(0, lastHostError);
    if (saved != nullptr) freePropertyValueList(saved);
    char* name = getString(0, newId, 20);
    EXPECT_STREQ("C:\\Host\\vorn.lib", name);
    free(name);
    getInt(0, lib, 110);
    EXPECT_EQ(SIM_ERR_BAD_ID, lastHostError);
    simSession.newIdOnSave = false;
    int32_t reopened = openHidden("C:\\Host\\vorn.lib");
    EXPECT_EQ(newId, reopened);   // the same document, open under that name
}

TEST_F(ModuleRequests, EditTemplateRootAndNameLocation)
{
    int32_t edit = openHidden("C:\\Host\\fminit\\editor.tpl");
    int32_t definition = getNamedObject(edit, 41, "Edit Document");
    ASSERT_NE(0, definition);
    int32_t root = getId(edit, getId(0, edit, 422), 1509);
    EXPECT_EQ(definition, getId(edit, root, 1621));
    int32_t name = getId(edit, getId(edit, root, 1623), 1623);
    TextRange range = getTextRange(edit, name, 1071);
    TextLocation inside{range.begin.objectId, range.begin.offset + 1};
    TextLocation after = addText(edit, &inside, "Warranty");
    EXPECT_EQ(inside.offset + 8, after.offset);
    EXPECT_EQ("Edit Document(Expression(Name(\"Warranty\") Body()))", simOutline(edit));
    // selectElement of the expression, then a collapsed range after the root's last child
    int32_t expression = getId(edit, root, 1623);
    ElementRange whole{{root, expression, 0}, {root, getId(edit, expression, 1626), 0}};
    setElementRange(0, edit, 1494, &whole);
    EXPECT_EQ(0, copySelection(edit, 0));
    EXPECT_EQ("Expression(Name(\"Warranty\") Body())", simClipboardOutline());
    EXPECT_EQ(0, lastHostError);
}

TEST_F(ModuleRequests, PromptsAndAlertsComeBackThroughTheModule)
{
    simQueuePromptAnswer("Copyright");
    simQueueAlertAnswer(1);
    char* answer = nullptr;
    EXPECT_EQ(0, promptString(&answer, "Enter a short name for expression", nullptr));
    ASSERT_NE(nullptr, answer);
    EXPECT_STREQ("Copyright", answer);
    free(answer);
    EXPECT_EQ(1, alert("Save Expression?", 5));
    EXPECT_EQ(-1, promptString(&answer, "Enter a short name for expression", nullptr));   // cancelled
    char* client = getClientName();
    EXPECT_STREQ("Tessivar", client);
    free(client);
}

}  // namespace
