// The three dialogs drawn by the platform's dialog manager from the DIALOG
// resources of Tessivar.dll, as the host builds them: the title the module
// sets, the list filled with the sample library's names.  Each control is
// checked against the template through the platform, and each dialog is
// saved as a PNG picture (screenshots\ beside the test host; docs/ holds
// copies).
#include <gtest/gtest.h>

#include <algorithm>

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

const DWORD listStyle = 0x50A30003, labelStyle = 0x5802000C;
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

INT_PTR CALLBACK dialogProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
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
    HRSRC found = FindResourceA(module.dll, d.resource, RT_DIALOG);
    ASSERT_NE(nullptr, found) << d.resource;
    HGLOBAL loaded = LoadResource(module.dll, found);
    ASSERT_NE(nullptr, loaded);
    auto* resource = (const DLGTEMPLATE*)LockResource(loaded);
    dialog = CreateDialogIndirectParamA(module.dll, resource, nullptr, dialogProcedure, 0);
    ASSERT_NE(nullptr, dialog) << "error " << GetLastError();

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
        DWORD kept = c.style & ~(DWORD)(WS_BORDER | WS_VSCROLL);
        DWORD style = (DWORD)GetWindowLongA(item, GWL_STYLE);
        EXPECT_EQ(kept, style & kept) << std::hex << style;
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

    // The list as the host fills it: LBS_SORT orders the labels.  The
    // sample's accented names are left out: the file holds them in UTF-8, and
    // how an ANSI list box orders such bytes is the machine's code page and
    // collation, not the dialog's.
    std::vector<std::string> names;
    for (const std::string& name : sampleLibraryNames())
        if (std::all_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x80; }))
            names.push_back(name);
    ASSERT_FALSE(names.empty());
    HWND listBox = GetDlgItem(dialog, d.controls[0].id);
    for (const std::string& name : names) SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)name.c_str());
    EXPECT_EQ((LRESULT)names.size(), SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    char first[256] = {};
    SendMessageA(listBox, LB_GETTEXT, 0, (LPARAM)first);
    EXPECT_EQ(names.front(), std::string(first));
    RECT inside;
    GetClientRect(listBox, &inside);
    LRESULT line = SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(line, 0);
    bool scrolls = (LRESULT)names.size() > inside.bottom / line;
    EXPECT_EQ(scrolls, (GetWindowLongA(listBox, GWL_STYLE) & WS_VSCROLL) != 0)
        << names.size() << " names, " << inside.bottom / line << " lines";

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

}  // namespace
