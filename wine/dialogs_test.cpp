// The three dialogs drawn by the platform's dialog manager from the DIALOG
// resources of Tessivar.dll, as the host builds them: the title the module
// sets, the list filled as the host fills it.  Each control is checked
// against the template through the platform, and each dialog is saved as a PNG
// picture (screenshots\ beside the test host; docs/ holds copies).  Last, the
// library dialog worked as the host works it: a double-click on a line of the
// real list box reported to the module.
#include <gtest/gtest.h>

#include <set>

#include "wine/module_fixture.h"
#include "wine/screenshot.h"
#include "wine/test_host.h"

namespace {

struct Control {
    int         id;
    const char* className;
    const char* text;
    int         x, y, cx, cy;   // dialog units
    DWORD       style;
};

struct Dialog {
    const char*          resource;   // as the module asks for it
    const char*          caption;    // in the template
    const char*          title;      // as the module sets it
    int                  cx, cy;
    std::vector<Control> controls;
    const char*          picture;
    int                  left;       // where it is shown: the three never overlap
};

// The list box has LBS_NOTIFY and not LBS_SORT: the module hands its labels
// over in its own order and reads the selection back as a position in it.
const DWORD listStyle = 0x50A30001, labelStyle = 0x5802000C;
const DWORD defaultButton = 0x50030001, button = 0x50030000;

Control list(int id) { return {id, "ListBox", "", 2, 5, 82, 98, listStyle}; }
Control label(int id) { return {id, "Static", "", 0, 0, 0, 0, labelStyle}; }
Control push(int id, const char* text, int y) { return {id, "Button", text, 2, y, 82, 12, id == 100 ? defaultButton : button}; }

const Dialog dialogs[] = {
    {"exprlib", "Expression Library", "Expression Library", 87, 168,
     {list(104), label(105), push(100, "Insert", 107), push(101, "New...", 122),
      push(102, "Delete...", 137), push(103, "Change...", 153)},
     "library-dialog.png", 20},
    {"tessivar", "Tessivar", "Tessivar", 87, 181,
     {list(105), label(106), push(100, "New", 107), push(101, "Save", 122),
      push(102, "Change", 137), push(103, "Cancel", 152), push(104, "Close Editor", 167)},
     "edit-dialog.png", 220},
    {"delete", "Delete...", "Delete Expressions", 87, 151,
     {list(103), label(104), push(100, "Delete", 107), push(101, "Cancel", 122),
      push(102, "Done", 137)},
     "delete-dialog.png", 420},
};

// Names in byte order, the order the module keeps them in, and in the host's
// character set (Mac OS Roman: 0x83 is a capital E acute, 0x8E a small e
// acute).  A list box that collated them would move most of them: small
// letters beside capitals, hyphens ignored, accented letters beside plain
// ones.
const std::vector<std::string> byteOrderNames = {
    "Address", "Zeta", "alpha", "co-op", "coal", "e-mail", "email", "\x83lan", "\x8Et\x8E"};

// A label with the module's own bytes.
std::string asHandedOver(const std::string& hostText)
{
    return hostText;
}

// A label as the host shows it on Windows: from its own character set to the
// list box's ANSI code page.  "?" where the code page lacks a letter.
std::string shownAs(const std::string& hostText)
{
    wchar_t wide[256];
    int n = MultiByteToWideChar(10000, 0, hostText.data(), (int)hostText.size(), wide, 256);
    char ansi[512];
    int m = WideCharToMultiByte(CP_ACP, 0, wide, n, ansi, sizeof ansi, nullptr, nullptr);
    return std::string(ansi, m > 0 ? m : 0);
}

std::string lineText(HWND listBox, int line)
{
    char buf[256] = {};
    if (SendMessageA(listBox, LB_GETTEXTLEN, line, 0) >= (LRESULT)sizeof buf) return "(too long)";
    SendMessageA(listBox, LB_GETTEXT, line, (LPARAM)buf);
    return buf;
}

// Fills the list as the host does, one LB_ADDSTRING a label in the order
// given, and expects each label on the line of its position.
void fillInOrder(HWND listBox, const std::vector<std::string>& labels)
{
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    for (size_t k = 0; k < labels.size(); k++)
        EXPECT_EQ((LRESULT)k, SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)labels[k].c_str()))
            << "the line the list box gave \"" << labels[k] << "\"";
    EXPECT_EQ((LRESULT)labels.size(), SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    for (size_t k = 0; k < labels.size(); k++)
        EXPECT_EQ(labels[k], lineText(listBox, (int)k)) << "line " << k;
}

INT_PTR CALLBACK dialogProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A dialog made by the platform from the module's template, hidden; null when
// the template is missing or refused.
HWND dialogFromTemplate(HMODULE dll, const char* resource, DLGPROC procedure)
{
    HRSRC found = FindResourceA(dll, resource, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(dll, found) : nullptr;
    auto* dialogTemplate = loaded ? (const DLGTEMPLATE*)LockResource(loaded) : nullptr;
    return dialogTemplate ? CreateDialogIndirectParamA(dll, dialogTemplate, nullptr, procedure, 0)
                          : nullptr;
}

void pumpMessages(DWORD milliseconds)
{
    DWORD end = GetTickCount() + milliseconds;
    MSG m;
    while ((LONG)(end - GetTickCount()) > 0) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(20);
    }
}

std::string windowText(HWND w)
{
    char buf[256] = {};
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

std::string className(HWND w)
{
    char buf[64] = {};
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

BOOL CALLBACK countChild(HWND, LPARAM count)
{
    ++*(int*)count;
    return TRUE;
}

struct Dialogs : ::testing::TestWithParam<Dialog> {
    LoadedModule module;
    HWND dialog = nullptr;
    void SetUp() override { ASSERT_TRUE(module.load()); }
    void TearDown() override
    {
        if (dialog) DestroyWindow(dialog);
        module.unload();
    }
};

TEST_P(Dialogs, BuiltFromTheTemplateAndDrawn)
{
    const Dialog& d = GetParam();
    dialog = dialogFromTemplate(module.dll, d.resource, dialogProcedure);
    ASSERT_NE(nullptr, dialog) << d.resource << ": error " << GetLastError();

    EXPECT_EQ(d.caption, windowText(dialog));
    SetWindowTextA(dialog, d.title);
    EXPECT_EQ(d.title, windowText(dialog));

    RECT client, expected = {0, 0, d.cx, d.cy};
    GetClientRect(dialog, &client);
    ASSERT_TRUE(MapDialogRect(dialog, &expected));
    EXPECT_EQ(expected.right, client.right) << "client width in pixels";
    EXPECT_EQ(expected.bottom, client.bottom) << "client height in pixels";

    LOGFONTA font{};
    HFONT dialogFont = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    ASSERT_NE(nullptr, dialogFont);
    GetObjectA(dialogFont, sizeof font, &font);
    EXPECT_STREQ("MS Sans Serif", font.lfFaceName);

    int children = 0;
    EnumChildWindows(dialog, countChild, (LPARAM)&children);
    EXPECT_EQ((int)d.controls.size(), children);
    for (const Control& c : d.controls) {
        SCOPED_TRACE(std::string(d.resource) + " control " + std::to_string(c.id));
        HWND item = GetDlgItem(dialog, c.id);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(0, lstrcmpiA(c.className, className(item).c_str())) << className(item);
        EXPECT_EQ(c.text, windowText(item));
        // The list box keeps its border as a sunken edge and shows its
        // scroll bar only while it needs one (below): those two bits are the
        // platform's to change.
        DWORD platformBits = WS_BORDER | WS_VSCROLL;
        DWORD style = (DWORD)GetWindowLongA(item, GWL_STYLE);
        EXPECT_EQ(c.style & ~platformBits, style & ~platformBits) << std::hex << style;
        // The dialog manager maps a control's origin and its size each on
        // their own and adds them: mapping the right and bottom edges as
        // points rounds differently whenever the base units are not a
        // multiple of 4, so the edges are expected as origin plus size.
        RECT placed, want = {c.x, c.y, c.cx, c.cy};
        GetWindowRect(item, &placed);
        MapWindowPoints(nullptr, dialog, (POINT*)&placed, 2);
        MapDialogRect(dialog, &want);
        want.right += want.left;
        want.bottom += want.top;
        EXPECT_EQ(want.left, placed.left);
        EXPECT_EQ(want.top, placed.top);
        EXPECT_EQ(want.right, placed.right);
        if (c.style == listStyle) {
            // Without LBS_NOINTEGRALHEIGHT the list box shrinks to whole
            // lines (of the font it had when it was made): never higher than
            // the template, and not less than half as high.
            EXPECT_LE(placed.bottom, want.bottom);
            EXPECT_GT(placed.bottom - placed.top, (want.bottom - want.top) / 2);
        } else {
            EXPECT_EQ(want.bottom, placed.bottom);
        }
    }

    // The list as the host fills it, first with the module's own bytes, then
    // as the host shows them (the picture keeps these): whatever the bytes,
    // each label stays on the line of the position the module gave it.
    HWND listBox = GetDlgItem(dialog, d.controls[0].id);
    for (auto label : {asHandedOver, shownAs}) {
        SCOPED_TRACE(label == shownAs ? "as shown" : "as handed over");
        std::vector<std::string> labels;
        for (const std::string& name : byteOrderNames) labels.push_back(label(name));
        fillInOrder(listBox, labels);
    }
    RECT inside;
    GetClientRect(listBox, &inside);
    LRESULT line = SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(line, 0);
    bool scrolls = (LRESULT)byteOrderNames.size() > inside.bottom / line;
    EXPECT_EQ(scrolls, (GetWindowLongA(listBox, GWL_STYLE) & WS_VSCROLL) != 0)
        << byteOrderNames.size() << " names, " << inside.bottom / line << " lines";

    // Shown in front, active, in a place of its own: the tests may run side
    // by side on the one desktop.
    SetWindowPos(dialog, HWND_TOP, d.left, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(dialog, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(500);
    std::string folder = testHostFolder() + "screenshots\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_EQ("", saveWindowPng(dialog, folder + d.picture));
    bool saved = false;
    std::string png = readWholeFile(folder + d.picture, &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(0u, png.compare(0, 8, "\x89PNG\r\n\x1a\n"));
}

void PrintTo(const Dialog& d, std::ostream* out)
{
    *out << d.resource;
}

INSTANTIATE_TEST_SUITE_P(Templates, Dialogs, ::testing::ValuesIn(dialogs),
                         [](const ::testing::TestParamInfo<Dialog>& info) {
                             return std::string(info.param.resource);
                         });

// The library dialog as the host works it: the module's labels in the DLL's
// own list box, and each click on a line reported to the module as an event
// of the list (item 4), the host answering the list's selection (property
// 1702) with the line the list box has selected and the double-click flag
// (1706) with 1 for a double-click only.
struct LibraryDialog;
LibraryDialog* reportingTo = nullptr;   // the test whose module hears the list's clicks

struct LibraryDialog : ModuleTest {
    HWND dialog = nullptr;
    int eventsReported = 0;
    void TearDown() override
    {
        reportingTo = nullptr;
        if (dialog) DestroyWindow(dialog);
        ModuleTest::TearDown();
    }
};

INT_PTR CALLBACK libraryDialogProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    int code = HIWORD(wParam);
    if (message == WM_COMMAND && reportingTo && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        MiniHost& host = reportingTo->host;
        host.listSelection = (int32_t)SendMessageA((HWND)lParam, LB_GETCURSEL, 0, 0);
        host.doubleClicked = code == LBN_DBLCLK;
        EXPECT_EQ(0, reportingTo->module.call("_ApiClientDialog@12", {301, 4, 0}));
        reportingTo->eventsReported++;
        host.doubleClicked = 0;
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST_F(LibraryDialog, ADoubleClickInsertsTheExpressionOnTheLineClicked)
{
    host.names = byteOrderNames;
    startAndInitialize();
    ASSERT_EQ(0, module.call("_ApiClientCommand@4", {774}));
    ASSERT_EQ(1u, host.listLabels.size());
    ASSERT_EQ(byteOrderNames, host.listLabels[0]) << "the labels the module hands over";

    dialog = dialogFromTemplate(module.dll, "exprlib", libraryDialogProcedure);
    ASSERT_NE(nullptr, dialog) << "error " << GetLastError();
    HWND listBox = GetDlgItem(dialog, 104);
    std::vector<std::string> shown;
    for (const std::string& label : host.listLabels[0]) shown.push_back(shownAs(label));
    ASSERT_EQ(shown.size(), std::set<std::string>(shown.begin(), shown.end()).size())
        << "each line's text tells its expression apart";
    fillInOrder(listBox, shown);
    SetWindowPos(dialog, HWND_TOP, 620, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    pumpMessages(200);

    reportingTo = this;
    for (int k = 0; k < (int)shown.size(); k++) {
        SCOPED_TRACE("line " + std::to_string(k) + ", \"" + shown[k] + "\"");
        RECT place{};
        ASSERT_NE(LB_ERR, SendMessageA(listBox, LB_GETITEMRECT, k, (LPARAM)&place));
        LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        SendMessageA(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(listBox, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(2 * k + 1, eventsReported) << "the single click reported";
        EXPECT_EQ((size_t)k, host.pasted.size()) << "a single click inserts nothing";
        SendMessageA(listBox, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(listBox, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(2 * k + 2, eventsReported) << "the double-click reported";
        ASSERT_EQ((size_t)k + 1, host.pasted.size()) << "a double-click inserts once";
        EXPECT_EQ(lineText(listBox, k), shownAs(host.pasted[k])) << "the expression inserted";
    }
    EXPECT_EQ(std::vector<std::string>{}, host.alerts);
}

}  // namespace
