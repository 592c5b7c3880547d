// A selection or a copy the host refused is never acted on: every user
// action that moves content through a selection and the clipboard is run
// with each of its selections, then each of its copies, failing in turn,
// and the host's log must show no clear or copy of a selection that was not
// set, and no paste after a copy that failed.  Either would delete whatever
// the document had selected before, or paste what the clipboard held before.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/dialog_items.h"
#include "tests/case_names.h"
#include "tests/edit_window_fixture.h"

#include "host/host_codes.h"

namespace {

struct FailedSteps : EditTest {
    // The library, the editor template and the letter, with the text
    // "reader" selected in it.
    static int32_t startAll()
    {
        startEditing({"Beta", "Delta"});
        int32_t letter = openLetter();
        EXPECT_TRUE(simSelectText(letter, "reader"));
        return letter;
    }
};

// One user action: what comes before it, then the action itself.
struct FailedStepsCase {
    const char* what;
    std::function<void(int32_t letter)> prepare;
    std::function<void(int32_t letter)> act;
};

void clickEdit(int32_t item)
{
    ASSERT_TRUE(simUserClickItem(simShownDialog(DIALOG_EDIT), item));
}

const FailedStepsCase failedStepsCases[] = {
    {"storing a loaded expression", [](int32_t) { simUserCommand(CMD_EXPRESSION_EDIT); },
     [](int32_t) { clickEdit(EDIT_SAVE); }},
    {"storing a new expression",
     [](int32_t) {
         simUserCommand(CMD_EXPRESSION_EDIT);
         simQueuePromptAnswer("Alpha");
         clickEdit(EDIT_NEW);
     },
     [](int32_t) { clickEdit(EDIT_SAVE); }},
    {"loading another expression",
     [](int32_t) {
         simUserCommand(CMD_EXPRESSION_EDIT);
         ASSERT_TRUE(simUserSelectListPosition(simShownDialog(DIALOG_EDIT), 1));
     },
     [](int32_t) { clickEdit(EDIT_CHANGE); }},
    {"new from the letter's selection",
     [](int32_t letter) {
         simUserCommand(CMD_EXPRESSION_EDIT);
         simSetActiveDocument(letter);
     },
     [](int32_t) {
         simQueuePromptAnswer("Alpha");
         clickEdit(EDIT_NEW);
     }},
    {"quick new", [](int32_t) {},
     [](int32_t) {
         simQueuePromptAnswer("Alpha");
         simUserCommand(CMD_QUICK_NEW);
     }},
    {"inserting",
     [](int32_t letter) {
         simPlaceInsertionPoint(letter, "Dear ", true);
         simUserCommand(CMD_EXPRESSION_LIB);
         ASSERT_TRUE(simUserSelectListPosition(simShownDialog(DIALOG_LIBRARY), 1));
     },
     [](int32_t) { ASSERT_TRUE(simUserClickItem(simShownDialog(DIALOG_LIBRARY), LIBRARY_INSERT)); }},
    {"deleting",
     [](int32_t) {
         // A selection in the library first, which a stray clear would take.
         simUserCommand(CMD_EXPRESSION_LIB);
         ASSERT_TRUE(simUserSelectListPosition(simShownDialog(DIALOG_LIBRARY), 0));
         ASSERT_TRUE(simUserClickItem(simShownDialog(DIALOG_LIBRARY), LIBRARY_INSERT));
     },
     [](int32_t) {
         simQueueModalAction(simSelectAction(1));
         simQueueModalAction(simClickAction(DELETE_MARK));
         simQueueModalAction(simClickAction(DELETE_DONE));
         ASSERT_TRUE(simUserClickItem(simShownDialog(DIALOG_LIBRARY), LIBRARY_DELETE));
     }},
};

bool isSelectionSet(const SimLogEntry& entry)
{
    return (entry.opcode == OP_SET_ELEMENT_RANGE || entry.opcode == OP_SET_TEXT_RANGE) &&
           entry.ints.size() >= 3 &&
           (entry.ints[2] == PROP_ELEMENT_SELECTION || entry.ints[2] == PROP_TEXT_SELECTION);
}

// The requests from `from` on that act on a selection the host refused to
// set, or paste after a refused copy.
std::vector<std::string> actedOnRefused(size_t from)
{
    std::vector<std::string> wrong;
    std::map<int32_t, bool> unset;   // document -> its last selection was refused
    bool copyRefused = false;
    for (size_t i = from; i < simLog.entries.size(); i++) {
        const SimLogEntry& entry = simLog.entries[i];
        if (isSelectionSet(entry)) {
            unset[entry.ints[1]] = entry.error != 0;
        } else if (entry.opcode == OP_CLEAR_SELECTION || entry.opcode == OP_COPY_SELECTION) {
            if (!entry.ints.empty() && unset[entry.ints[0]]) wrong.push_back(entry.line());
            if (entry.opcode == OP_COPY_SELECTION) copyRefused = entry.error != 0;
        } else if (entry.opcode == OP_PASTE_CLIPBOARD && copyRefused) {
            wrong.push_back(entry.line());
        }
    }
    return wrong;
}

struct NoSelectionOrCopyTheHostRefusedIsUsed : FailedSteps,
    ::testing::WithParamInterface<FailedStepsCase> {};

TEST_P(NoSelectionOrCopyTheHostRefusedIsUsed, Case)
{
    const FailedStepsCase& c = GetParam();
    struct Refused {
        int32_t opcode;
        int32_t property;
    };
    const Refused refused[] = {{OP_SET_ELEMENT_RANGE, PROP_ELEMENT_SELECTION},
                               {OP_SET_TEXT_RANGE, PROP_TEXT_SELECTION},
                               {OP_COPY_SELECTION, -1}};
    int runs = 0;
    for (const Refused& r : refused) {
        for (int n = 1;; n++) {
            newSession();
            int32_t letter = startAll();
            c.prepare(letter);
            size_t mark = simLogMark();
            simFailNthOf(n, r.opcode, r.property, SIM_ERR_INJECTED);
            c.act(letter);
            simClearFaults();
            bool fired = false;
            for (size_t i = mark; i < simLog.entries.size(); i++)
                fired = fired || (simLog.entries[i].injected && simLog.entries[i].opcode == r.opcode);
            if (!fired) break;
            runs++;
            EXPECT_EQ(std::vector<std::string>{}, actedOnRefused(mark))
                << "request " << r.opcode << " number " << n << " refused:\n" << simLogText(mark);
        }
    }
    EXPECT_GT(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(FailedSteps, NoSelectionOrCopyTheHostRefusedIsUsed,
                         ::testing::ValuesIn(failedStepsCases), CaseNameOfWhat());

}  // namespace
