// Dialogs of the simulated host: the .res reader, dialogs built from the
// module's resources, their items and properties, modeless events and the
// modal loop.
#include "app/dialog_items.h"
#include "hostsim/build_paths.h"
#include "tests/hostsim_fixture.h"

#include <stdint.h>

namespace {

// ---- a .res file built by hand, as the resource compiler writes it ----

void put16(std::vector<uint8_t>* out, uint16_t value)
{
    out->push_back((uint8_t)value);
    out->push_back((uint8_t)(value >> 8));
}

void put32(std::vector<uint8_t>* out, uint32_t value)
{
    put16(out, (uint16_t)value);
    put16(out, (uint16_t)(value >> 16));
}

void putUtf16(std::vector<uint8_t>* out, const std::string& text)
{
    for (char c : text) put16(out, (uint8_t)c);
    put16(out, 0);
}

void pad4(std::vector<uint8_t>* out)
{
    while (out->size() % 4 != 0) out->push_back(0);
}

void putRecord(std::vector<uint8_t>* out, uint16_t type, const std::string& name,
               const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> header;
    put16(&header, 0xFFFF);
    put16(&header, type);
    putUtf16(&header, name);
    while ((header.size() + 8) % 4 != 0) header.push_back(0);
    put32(&header, 0);        // DataVersion
    put16(&header, 0x1030);   // MemoryFlags
    put16(&header, 1033);     // LanguageId
    put32(&header, 0);        // Version
    put32(&header, 0);        // Characteristics
    put32(out, (uint32_t)data.size());
    put32(out, (uint32_t)header.size() + 8);
    out->insert(out->end(), header.begin(), header.end());
    out->insert(out->end(), data.begin(), data.end());
    pad4(out);
}

struct Control {
    uint16_t id;
    uint16_t atom;   // 0x80 button, 0x82 static, 0x83 list box
    std::string text;
    int16_t y;
};

// A plain dialog template: the list box, the hidden label, then the buttons.
std::vector<uint8_t> dialogTemplate(const std::string& caption, int16_t height,
                                    const std::vector<Control>& controls)
{
    std::vector<uint8_t> out;
    put32(&out, 0x04C000C0);
    put32(&out, 0);
    put16(&out, (uint16_t)controls.size());
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, 87);
    put16(&out, (uint16_t)height);
    put16(&out, 0);                 // no menu
    put16(&out, 0);                 // default class
    putUtf16(&out, caption);
    put16(&out, 8);
    putUtf16(&out, "MS Sans Serif");
    for (const Control& control : controls) {
        pad4(&out);
        put32(&out, control.atom == 0x83 ? 0x50A30001u : control.atom == 0x82 ? 0x5802000Cu : 0x50030000u);
        put32(&out, 0);
        put16(&out, control.atom == 0x82 ? 0 : 2);
        put16(&out, (uint16_t)control.y);
        put16(&out, control.atom == 0x82 ? 0 : 82);
        put16(&out, control.atom == 0x83 ? 98 : control.atom == 0x82 ? 0 : 12);
        put16(&out, control.id);
        put16(&out, 0xFFFF);
        put16(&out, control.atom);
        putUtf16(&out, control.text);
        put16(&out, 0);
    }
    return out;
}

// The type-500 description: buttons, then the list box, then the label.
std::vector<uint8_t> itemDescription(uint16_t buttons)
{
    std::vector<uint8_t> out;
    put16(&out, 0xFFFF);
    put16(&out, 0xFFFF);
    put16(&out, 0);
    put16(&out, (uint16_t)(buttons + 2));
    put16(&out, buttons);
    for (int i = 0; i < 5; i++) put16(&out, 0xFFFF);
    put16(&out, (uint16_t)(buttons + 1));
    for (char c : std::string("clnthelp:dbre template")) out.push_back((uint8_t)c);
    out.push_back(0);
    for (uint16_t i = 0; i <= buttons; i++) {
        put16(&out, (uint16_t)(100 + i));
        put16(&out, i < buttons ? 2 : 8);
        put16(&out, 0);
        put16(&out, i < buttons ? 0 : 0xFFFF);
        for (char c : std::string("clnthelp:button")) out.push_back((uint8_t)c);
        out.push_back(0);
    }
    put16(&out, (uint16_t)(101 + buttons));
    put16(&out, 4);
    put16(&out, 0);
    put16(&out, 0);
    out.push_back('-');
    out.push_back('1');
    out.push_back(0);
    return out;
}

void putDialog(std::vector<uint8_t>* res, const std::string& name, const std::string& caption,
               int16_t height, const std::vector<std::string>& buttons, const std::vector<int16_t>& ys)
{
    uint16_t count = (uint16_t)buttons.size();
    std::vector<Control> controls{{(uint16_t)(100 + count), 0x83, "", 5}, {(uint16_t)(101 + count), 0x82, "", 0}};
    for (uint16_t i = 0; i < count; i++) controls.push_back({(uint16_t)(100 + i), 0x80, buttons[i], ys[i]});
    putRecord(res, 5, name, dialogTemplate(caption, height, controls));
    putRecord(res, 500, name, itemDescription(count));
}

std::vector<uint8_t> handBuiltRes()
{
    std::vector<uint8_t> res(32, 0);   // the leading empty record
    res[4] = 32;
    res[8] = res[9] = 0xFF;
    res[12] = res[13] = 0xFF;
    putDialog(&res, "DELETE", "Delete...", 151, {"Delete", "Cancel", "Done"}, {107, 122, 137});
    putDialog(&res, "EXPRLIB", "Expression Library", 168, {"Insert", "New...", "Delete...", "Change..."},
              {107, 122, 137, 153});
    return res;
}

struct Dialogs : HostSimTest {
    std::vector<SimResource> kept;

    void SetUp() override
    {
        HostSimTest::SetUp();
        kept = simResources.resources;
        std::vector<uint8_t> bytes = handBuiltRes();
        std::vector<SimResource> resources;
        std::string error;
        ASSERT_TRUE(simParseRes(bytes.data(), bytes.size(), &resources, &error)) << error;
        simSetResources(resources);
        startFakeModule();
        fake().calls.clear();
    }

    void TearDown() override
    {
        simSetResources(kept);
        HostSimTest::TearDown();
    }

    int32_t openDialog(const char* name)
    {
        HostRequest request = sendRequest(129, {43, (intptr_t)name});
        return request.hostError == 0 ? (int32_t)request.reply : 0;
    }

    int32_t item(int32_t dialog, int32_t number) { return (int32_t)sendRequest(130, {dialog, number}).reply; }

    void setLabels(int32_t dialog, int32_t list, std::vector<const char*> labels)
    {
        StringList strings{(int32_t)labels.size(), (char**)labels.data()};
        ASSERT_EQ(0, sendRequest(105, {dialog, list, 1703, (intptr_t)&strings}).reply);
    }
};

TEST_F(Dialogs, ResReaderChecksEveryByte)
{
    std::vector<uint8_t> bytes = handBuiltRes();
    std::vector<SimResource> resources;
    std::string error;
    ASSERT_TRUE(simParseRes(bytes.data(), bytes.size(), &resources, &error)) << error;
    ASSERT_EQ(4u, resources.size());   // the empty leading record is not a resource
    EXPECT_EQ("EXPRLIB", resources[2].name);
    EXPECT_EQ(5, resources[2].typeId);
    EXPECT_EQ(500, resources[3].typeId);
    EXPECT_EQ(1033, resources[3].language);
    EXPECT_EQ(176u, resources[3].data.size());
    SimItemDescription description;
    ASSERT_TRUE(simParseItemDescription(resources[3].data, &description, &error)) << error;
    EXPECT_EQ(6u, description.items.size());
    EXPECT_EQ(4, description.listItem);
    EXPECT_EQ(5, description.labelItem);
    SimDialogTemplate parsed;
    ASSERT_TRUE(simParseDialogTemplate(resources[2].data, &parsed, &error)) << error;
    EXPECT_EQ("Expression Library", parsed.caption);
    EXPECT_EQ("MS Sans Serif", parsed.font);
    ASSERT_EQ(6u, parsed.controls.size());
    EXPECT_EQ("Change...", parsed.controls[5].text);
    EXPECT_EQ(153, parsed.controls[5].y);
    // Any cut through the file is refused, never read past.
    for (size_t cut : {size_t(3), size_t(31), size_t(40), size_t(100), bytes.size() - 1}) {
        std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + (long)cut);
        EXPECT_FALSE(simParseRes(truncated.data(), truncated.size(), &resources, &error)) << cut;
    }
    for (size_t cut : {size_t(10), size_t(44), size_t(60), resources[3].data.size() - 1}) {
        std::vector<uint8_t> truncated(resources[3].data.begin(), resources[3].data.begin() + (long)cut);
        EXPECT_FALSE(simParseItemDescription(truncated, &description, &error)) << cut;
    }
}

// A template's texts (UTF-16) are taken into the host's character set; a
// character the set lacks makes the template unreadable.
TEST_F(Dialogs, TemplateTextsAreInTheHostsCharacterSet)
{
    std::vector<uint8_t> data = dialogTemplate("Caf\xE9", 40, {{100, 0x80, "\xC4ndern", 107}});
    SimDialogTemplate parsed;
    std::string error;
    ASSERT_TRUE(simParseDialogTemplate(data, &parsed, &error)) << error;
    EXPECT_EQ("Caf\x8E", parsed.caption);                 // U+00E9 is 0x8E
    EXPECT_EQ("\x80ndern", parsed.controls.at(0).text);   // U+00C4 is 0x80
    data[22] = 0x3A;   // the caption's first unit, U+0043, becomes U+263A
    data[23] = 0x26;
    EXPECT_FALSE(simParseDialogTemplate(data, &parsed, &error));
    EXPECT_EQ("a text of the dialog template: U+263A is not in the host's character set (Mac OS Roman)", error);
}

TEST_F(Dialogs, OpenResourceBuildsTheDialogByNameIgnoringCase)
{
    int32_t dialog = openDialog("exprlib");
    ASSERT_NE(0, dialog);
    EXPECT_EQ("Expression Library", requestString(0, dialog, 30));
    std::vector<int32_t> items;
    for (int32_t n = 0; n < 6; n++) items.push_back(item(dialog, n));
    for (size_t i = 0; i < items.size(); i++) {
        EXPECT_NE(0, items[i]);
        for (size_t j = 0; j < i; j++) EXPECT_NE(items[i], items[j]);
    }
    EXPECT_EQ(SIM_ITEM_LIST, simDialogItem(items[4])->kind);
    EXPECT_EQ(SIM_ITEM_LABEL, simDialogItem(items[5])->kind);
    EXPECT_EQ("Insert", simDialogItem(items[0])->text);
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(130, {dialog, 6}).hostError);
    EXPECT_EQ(SIM_ERR_BAD_ID, sendRequest(130, {0, -1}).hostError);   // what a closing event asks
    EXPECT_EQ(0, openDialog("tessivar"));                              // not in this file
    EXPECT_EQ(SIM_ERR_NOT_FOUND, sendRequest(129, {43, (intptr_t)"tessivar"}).hostError);
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(129, {42, (intptr_t)"exprlib"}).hostError);
    EXPECT_NE(dialog, openDialog("EXPRLIB"));   // every open makes a new dialog
    EXPECT_EQ(0, sendRequest(101, {0, dialog, 30, (intptr_t)"Delete Expressions"}).reply);
    EXPECT_EQ("Delete Expressions", simDialog(dialog)->title);
}

TEST_F(Dialogs, ItemProperties)
{
    int32_t dialog = openDialog("exprlib");
    int32_t list = item(dialog, 4), insert = item(dialog, 0);
    setLabels(dialog, list, {"Alpha", "Beta", "Gamma"});
    EXPECT_EQ(-1, requestInt(dialog, list, 1702));
    EXPECT_EQ(0, sendRequest(94, {dialog, list, 1702, 2}).reply);
    EXPECT_EQ(2, requestInt(dialog, list, 1702));
    setLabels(dialog, list, {"Alpha", "Beta", "Gamma", "Delta"});
    EXPECT_EQ(-1, requestInt(dialog, list, 1702));   // new labels: no selection until one is set
    EXPECT_EQ(0, sendRequest(94, {dialog, list, 1702, 3}).reply);
    setLabels(dialog, list, {"Alpha", "Beta", "Gamma", "Delta"});
    EXPECT_EQ(-1, requestInt(dialog, list, 1702));   // the same labels again are new labels too
    setLabels(dialog, list, {"Alpha"});
    EXPECT_EQ(-1, requestInt(dialog, list, 1702));
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(94, {dialog, list, 1702, 1}).reply);
    EXPECT_EQ(SIM_ERR_WRONG_KIND, sendRequest(94, {dialog, insert, 1702, 0}).reply);
    EXPECT_EQ(SIM_ERR_BAD_CONTAINER, sendRequest(94, {0, insert, 1708, 0}).reply);
    EXPECT_EQ(0, sendRequest(94, {dialog, insert, 1708, 0}).reply);
    EXPECT_EQ(0, sendRequest(94, {dialog, insert, 1713, 0}).reply);
    EXPECT_EQ(0, simDialogItem(insert)->sensitive);
    EXPECT_EQ(0, simDialogItem(insert)->offered);
    EXPECT_EQ(0, requestInt(0, dialog, 1706));
    const char* broken[] = {"a", nullptr};
    StringList withNull{2, (char**)broken};
    EXPECT_EQ(SIM_ERR_BAD_ARGUMENT, sendRequest(105, {dialog, list, 1703, (intptr_t)&withNull}).reply);
}

// A host may keep a list's selection when its labels are set: the same
// position, also past the end of a shorter list, until the module sets
// another (within the labels).  A reset puts back the default.
TEST_F(Dialogs, AListThatKeepsItsSelection)
{
    SimHostChoices keeps;
    keeps.listKeepsSelection = true;
    simSetHostChoices(keeps);
    int32_t dialog = openDialog("exprlib");
    int32_t list = item(dialog, 4);
    setLabels(dialog, list, {"Alpha", "Beta", "Gamma"});
    EXPECT_EQ(-1, requestInt(dialog, list, 1702));
    EXPECT_EQ(0, sendRequest(94, {dialog, list, 1702, 2}).reply);
    setLabels(dialog, list, {"Alpha", "Gamma", "Zeta"});
    EXPECT_EQ(2, requestInt(dialog, list, 1702));
    setLabels(dialog, list, {"Alpha", "Gamma"});
    EXPECT_EQ(2, requestInt(dialog, list, 1702));   // one past the end
    EXPECT_EQ(SIM_ERR_BAD_VALUE, sendRequest(94, {dialog, list, 1702, 2}).reply);
    EXPECT_EQ(0, sendRequest(94, {dialog, list, 1702, -1}).reply);
    EXPECT_EQ(-1, requestInt(dialog, list, 1702));

    EXPECT_TRUE(simOtherHostChoices().listKeepsSelection);
    simReset();
    EXPECT_FALSE(simHostChoices().listKeepsSelection);
}

// What the module sees at each event: the item, the list's selection and
// the dialog's double-click flag, read while the event is being handled.
struct Seen {
    int32_t item, selection, doubleClick;
    bool operator==(const Seen& other) const
    {
        return item == other.item && selection == other.selection && doubleClick == other.doubleClick;
    }
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << "{" << seen.item << ", " << seen.selection << ", " << seen.doubleClick << "}";
}

std::vector<Seen> seenEvents;
int32_t watchedDialog, watchedList;

// Records what each event shows; the answer and what else the module does
// come from `then`.
void watch(int32_t dialog, int32_t list, std::function<void(int32_t)> then = nullptr)
{
    static std::function<void(int32_t)> after;
    seenEvents.clear();
    watchedDialog = dialog;
    watchedList = list;
    after = then;
    fake().dialog = [](int32_t, int32_t item, int32_t) {
        if (item == -1) {
            seenEvents.push_back({item, 0, 0});
        } else {
            seenEvents.push_back({item, requestInt(watchedDialog, watchedList, 1702),
                                  requestInt(0, watchedDialog, 1706)});
        }
        if (after) after(item);
    };
}

TEST_F(Dialogs, ModelessEventsFromTheUser)
{
    int32_t dialog = openDialog("exprlib");
    int32_t list = item(dialog, 4);
    setLabels(dialog, list, {"Alpha", "Beta"});
    EXPECT_FALSE(simUserClickItem(dialog, 0));   // not shown yet
    EXPECT_EQ(0, sendRequest(131, {301, dialog}).reply);
    EXPECT_EQ(0, sendRequest(131, {301, dialog}).reply);   // shown again: still shown
    EXPECT_EQ(dialog, simShownDialog(301));
    watch(dialog, list);
    EXPECT_TRUE(simUserSelectListPosition(dialog, 1));
    // A double click: the first click changes the selection, then the
    // double click comes with the flag set.
    EXPECT_TRUE(simUserDoubleClickListPosition(dialog, 0));
    EXPECT_TRUE(simUserClickItem(dialog, 3));
    EXPECT_FALSE(simUserDoubleClickListPosition(dialog, 2));   // no such position
    sendRequest(94, {dialog, item(dialog, 1), 1708, 0});
    EXPECT_FALSE(simUserClickItem(dialog, 1));                 // greyed out
    EXPECT_TRUE(simUserCloseDialog(dialog));
    EXPECT_EQ((std::vector<Seen>{{4, 1, 0}, {4, 0, 0}, {4, 0, 1}, {3, 0, 0}, {-1, 0, 0}}), seenEvents);
    EXPECT_EQ(nullptr, simDialog(dialog));    // closed by its frame: gone
    EXPECT_EQ(0, simShownDialog(301));
}

TEST_F(Dialogs, OnlyTheDialogsOwnPressableItemsTakeClicks)
{
    int32_t dialog = openDialog("exprlib");
    sendRequest(131, {301, dialog});
    watch(dialog, item(dialog, 4));
    for (int32_t number : {5, 6, -1, 100}) {   // the hidden label, then items it does not have
        size_t notes = simSession.notes.size();
        EXPECT_FALSE(simUserClickItem(dialog, number)) << number;
        EXPECT_EQ(notes + 1, simSession.notes.size()) << number;
    }
    EXPECT_TRUE(seenEvents.empty());
    EXPECT_TRUE(simUserClickItem(dialog, 0));
    EXPECT_EQ(1u, seenEvents.size());
}

TEST_F(Dialogs, ModelessDoubleClickStopsWhenTheModuleClosesTheDialog)
{
    int32_t dialog = openDialog("exprlib");
    int32_t list = item(dialog, 4);
    setLabels(dialog, list, {"Alpha", "Beta"});
    sendRequest(131, {301, dialog});
    watch(dialog, list, [](int32_t) { sendRequest(37, {watchedDialog, 0}); });
    EXPECT_TRUE(simUserDoubleClickListPosition(dialog, 1));
    EXPECT_EQ((std::vector<Seen>{{4, 1, 0}}), seenEvents);
}

TEST_F(Dialogs, ModalLoopDeliversQueuedActions)
{
    static int32_t dialog;
    dialog = openDialog("delete");
    int32_t list = item(dialog, 3);
    setLabels(dialog, list, {"Alpha", "Beta", "Gamma"});
    fake().command = [](int32_t) {
        EXPECT_EQ(0, sendRequest(132, {302, dialog}).reply);
        fake().calls.push_back("modal returned");
    };
    watch(dialog, list, [](int32_t item) {
        if (item == 0 || item == 3) sendRequest(149, {-10000});   // Delete and the list keep it up
    });
    simQueueModalAction(simClickAction(0));
    simQueueModalAction(simDoubleClickAction(1));
    simQueueModalAction(simClickAction(2));    // Done: the dialog goes down
    simQueueModalAction(simClickAction(1));    // left for the next showing
    size_t mark = simLogMark();
    simCommand(774);
    EXPECT_EQ((std::vector<std::string>{"command 774", "dialog 302 0", "dialog 302 3", "dialog 302 3",
                                        "dialog 302 2", "modal returned"}),
              fake().calls);
    EXPECT_EQ((std::vector<Seen>{{0, -1, 0}, {3, 1, 0}, {3, 1, 1}, {2, 1, 0}}), seenEvents);
    ASSERT_NE(nullptr, simDialog(dialog));   // still there, not shown
    EXPECT_FALSE(simDialog(dialog)->shown);
    EXPECT_EQ(1u, simDialogs.modalActions.size());
    EXPECT_EQ(0, simLog.entries[mark].depth);       // showModalDialog itself
    EXPECT_EQ(1, simLog.entries[mark + 1].depth);   // the event's request inside it
    // Shown again, the same dialog takes the action left over (Cancel).
    fake().calls.clear();
    simCommand(774);
    EXPECT_EQ((std::vector<std::string>{"command 774", "dialog 302 1", "modal returned"}), fake().calls);
    EXPECT_NE(nullptr, simDialog(dialog));
}

TEST_F(Dialogs, ModalDoubleClickStopsWhenItsFirstEventEndsTheDialog)
{
    static int32_t dialog;
    dialog = openDialog("delete");
    int32_t list = item(dialog, 3);
    setLabels(dialog, list, {"Alpha", "Beta"});
    fake().command = [](int32_t) { sendRequest(132, {302, dialog}); };
    struct {
        const char* what;
        std::function<void(int32_t)> module;
        std::vector<Seen> seen;
    } cases[] = {
        {"the first event keeps it up", [](int32_t) { sendRequest(149, {-10000}); },
         {{3, 0, 0}, {3, 0, 1}, {-1, 0, 0}}},
        {"the first event does not keep it up", nullptr, {{3, 0, 0}}},
        {"the module closes it", [](int32_t) { sendRequest(149, {-10000}); sendRequest(37, {dialog, 0}); },
         {{3, 0, 0}}},
    };
    for (auto& c : cases) {
        ASSERT_NE(nullptr, simDialog(dialog)) << c.what;
        watch(dialog, list, c.module);
        simQueueModalAction(simDoubleClickAction(0));
        simCommand(774);
        EXPECT_EQ(c.seen, seenEvents) << c.what;
        simDialogs.modalActions.clear();
        if (simDialog(dialog) == nullptr) {
            dialog = openDialog("delete");
            list = item(dialog, 3);
            setLabels(dialog, list, {"Alpha", "Beta"});
        }
    }
}

TEST_F(Dialogs, ModalLoopWithoutActionsClosesByTheFrame)
{
    static int32_t dialog;
    dialog = openDialog("DELETE");
    fake().command = [](int32_t) { sendRequest(132, {302, dialog}); };
    simCommand(774);
    EXPECT_EQ((std::vector<std::string>{"command 774", "dialog 302 -1"}), fake().calls);
    EXPECT_EQ(nullptr, simDialog(dialog));
    ASSERT_EQ(1u, simSession.notes.size());
}

TEST_F(Dialogs, CloseObjectTakesTheDialogAwayWithoutAnEvent)
{
    int32_t dialog = openDialog("exprlib");
    sendRequest(131, {303, dialog});
    EXPECT_EQ(0, sendRequest(37, {dialog, 0}).reply);
    EXPECT_TRUE(fake().calls.empty());
    EXPECT_EQ(SIM_ERR_BAD_ID, sendRequest(37, {dialog, 0}).reply);
}

#ifdef TESSIVAR_HAVE_RESOURCES
// The module's own resources, as the build compiles them.
TEST_F(Dialogs, TheModulesResourcesBuildTheThreeDialogs)
{
    std::string error;
    ASSERT_TRUE(simLoadResources(buildResourcesPath, &error)) << error;
    struct { const char* name; const char* title; size_t items; int32_t list; } cases[] = {
        {"delete", "Delete...", 5, DELETE_LIST},
        {"tessivar", "Tessivar", 7, EDIT_LIST},
        {"exprlib", "Expression Library", 6, LIBRARY_LIST},
    };
    for (auto& c : cases) {
        int32_t dialog = openDialog(c.name);
        ASSERT_NE(0, dialog) << c.name;
        EXPECT_EQ(c.title, simDialog(dialog)->title);
        EXPECT_EQ(c.items, simDialog(dialog)->items.size());
        EXPECT_EQ(c.list, simDialogListItem(simDialog(dialog)));
        // Shown modeless: a double click is two events; the hidden label
        // (the last item) takes no click.
        int32_t list = item(dialog, c.list);
        setLabels(dialog, list, {"Alpha", "Beta"});
        sendRequest(131, {301, dialog});
        watch(dialog, list);
        EXPECT_TRUE(simUserDoubleClickListPosition(dialog, 1)) << c.name;
        EXPECT_FALSE(simUserClickItem(dialog, (int32_t)c.items - 1)) << c.name;
        EXPECT_EQ((std::vector<Seen>{{c.list, 1, 0}, {c.list, 1, 1}}), seenEvents) << c.name;
    }
}
#endif

}  // namespace
