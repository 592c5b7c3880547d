// The application with its edit window: the fixture of the application
// tests plus the editor template in the host's fminit folder, and what a
// person sees of the dialogs, the edit window and the library.
#ifndef TESSIVAR_TESTS_EDIT_WINDOW_FIXTURE_H
#define TESSIVAR_TESTS_EDIT_WINDOW_FIXTURE_H

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "app/notices.h"
#include "host/host_codes.h"
#include "tests/app_fixture.h"

struct EditTest : AppTest {
    void SetUp() override
    {
        AppTest::SetUp();
        simSession.newIdOnSave = true;
    }

    static void startEditing(const std::vector<std::string>& library,
                             const std::string& editor = editorXml)
    {
        writeFile(editorPath, editor);
        startWith(library);
    }

    static int32_t libraryDialog() { return simShownDialog(DIALOG_LIBRARY); }
    static int32_t editDialog() { return simShownDialog(DIALOG_EDIT); }

    static SimDialogItem& item(int32_t dialogId, int32_t number)
    {
        SimDialog* dialog = simDialog(dialogId);
        EXPECT_NE(nullptr, dialog);
        return dialog->items.at((size_t)number);
    }

    static SimDialogItem& listOf(int32_t dialogId)
    {
        return item(dialogId, simDialogListItem(simDialog(dialogId)));
    }

    // Which items of a dialog the user can use, as "1" or "0" per item
    // number, the hidden label left out.
    static std::string usable(int32_t dialogId)
    {
        std::string flags;
        SimDialog* dialog = simDialog(dialogId);
        if (dialog == nullptr) return "(no dialog)";
        for (const SimDialogItem& each : dialog->items)
            if (each.kind != SIM_ITEM_LABEL) flags += each.sensitive && each.offered ? '1' : '0';
        return flags;
    }

    static bool onScreen(int32_t docId) { return simDocument(docId) && simDocument(docId)->visible; }

    // The expressions of the library document, in document order, after the
    // blank template.
    static std::vector<int32_t> libraryExpressions()
    {
        return ::libraryExpressions(hostLibraryDocument());
    }

    static std::string nameOf(int32_t expression)
    {
        std::vector<int32_t> parts = simChildElements(expression);
        return parts.empty() ? "?" : simElementText(parts[0]);
    }

    static std::string bodyOf(int32_t expression)
    {
        std::vector<int32_t> parts = simChildElements(expression);
        return parts.size() < 2 ? "?" : simElementText(parts[1]);
    }

    static std::vector<std::string> libraryNames()
    {
        std::vector<std::string> list;
        for (int32_t e : libraryExpressions()) list.push_back(nameOf(e));
        return list;
    }

    // The expression the edit window holds: its name and body text.
    static std::string editName() { return nameOf(simChildElements(simRootElement(editDoc())).at(0)); }
    static std::string editBody() { return bodyOf(simChildElements(simRootElement(editDoc())).at(0)); }

    // The names of the saved library file, in order, in the host's
    // character set (the file holds UTF-8); empty when it was never written.
    static std::vector<std::string> savedNames()
    {
        std::vector<std::string> list;
        std::string text = readFile(savedLibraryPath);
        pugi::xml_document xml;
        if (text.empty() || !xml.load_string(text.c_str())) return list;
        pugi::xml_node root = xml.child("document").child("flow").child("element");
        bool first = true;
        for (pugi::xml_node expression : root.children("element")) {
            if (first) {
                first = false;
                continue;
            }
            std::string name;
            EXPECT_TRUE(simHostFromUtf8(expression.child("element").text().get(), &name, nullptr));
            list.push_back(name);
        }
        return list;
    }

    // What the user is shown of the lists agrees with the library document:
    // every dialog's list names its expressions in document order, and
    // inserting at each position puts that expression's body in place.
    static void expectListsMatchLibrary()
    {
        std::vector<int32_t> elements = libraryExpressions();
        std::vector<std::string> held;
        for (int32_t e : elements) held.push_back(nameOf(e));
        EXPECT_EQ(held, names());
        for (int32_t code : {DIALOG_DELETE, DIALOG_LIBRARY, DIALOG_EDIT})
            if (simShownDialog(code) != 0) EXPECT_EQ(held, listLabels(simShownDialog(code))) << "dialog " << code;
        for (size_t i = 0; i < elements.size(); i++)
            EXPECT_EQ(bodyOf(elements[i]), insertedAt((int32_t)i)) << "position " << i;
    }

    static std::vector<SimAlert> alertsSince(size_t from)
    {
        return std::vector<SimAlert>(simAlerts.alerts.begin() + (long)from, simAlerts.alerts.end());
    }
};

#endif
