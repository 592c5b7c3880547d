// Every request of a scenario failing in turn: no crash, no sanitizer
// report, no leak, no bracket left open, and at the end the lists, the
// library document and the saved file still agree (library_invariants.h),
// with what each scenario's row adds about the user's documents (its check,
// app_scenarios.h).  The scenarios are the rows of the one table that name
// the request sweeps (SWEEP_REQUESTS) or a way out of a failed replace
// (SWEEP_WAY_OUT), each swept under the host's default answers and again
// under its other answers where its catalogue leaves a choice
// (host_choices.h).  Then single failures where they do harm, and what the
// user sees of them.
#include <ctype.h>
#include <stdio.h>

#include <chrono>

#include "app/dialog_items.h"
#include "tests/app_scenarios.h"
#include "tests/edit_window_fixture.h"
#include "tests/library_invariants.h"

#include "app/library.h"
#include "host/host_codes.h"

namespace {

struct AppFaults : AppTest {
    static int32_t shown(int32_t dialogCode) { return simShownDialog(dialogCode); }

    static std::string lastAlert() { return simAlerts.alerts.empty() ? "(none)" : simAlerts.alerts.back().text; }
};

// The row's scenario, then its check, with each of its requests from its
// arming point on failing in turn.
const AppScenario* swept;

void sweepScenario(size_t row, const SimHostChoices& choices = SimHostChoices{})
{
    swept = &appScenarios()[row];
    ASSERT_TRUE(installScenarioFiles(*swept));
    SimFaultSweepOptions options;
    options.scenarioArms = true;
    options.choices = choices;
    options.reset = resetLinkedModule;
    scenarioArmHook = simArmFaults;
    auto began = std::chrono::steady_clock::now();
    SimFaultReport report = simFaultSweep(
        [] {
            swept->run();
            if (swept->check != nullptr) swept->check();
        },
        options);
    scenarioArmHook = nullptr;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    printf("[ sweep    ] %d requests, %d runs, %.1f s\n", report.requestCount, report.runs, seconds);
    EXPECT_GT(report.requestCount, 0);
    EXPECT_EQ(-1, report.firstFailingN) << report.text();
}

std::string rowName(const ::testing::TestParamInfo<size_t>& info)
{
    return scenarioParameterName(info.param);
}

// One test a row, so that ctest runs the sweeps side by side.
struct RequestFaultSweep : AppTest, ::testing::WithParamInterface<size_t> {};

TEST_P(RequestFaultSweep, NothingLost)
{
    sweepScenario(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AppFaults, RequestFaultSweep, ::testing::ValuesIn(scenariosFor(SWEEP_REQUESTS)), rowName);

struct FailedReplaceWayOut : AppTest, ::testing::WithParamInterface<size_t> {};

TEST_P(FailedReplaceWayOut, KeepsBothVersions)
{
    sweepScenario(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AppFaults, FailedReplaceWayOut, ::testing::ValuesIn(scenariosFor(SWEEP_WAY_OUT)), rowName);

struct RequestFaultSweepOtherAnswers : AppTest, ::testing::WithParamInterface<size_t> {};

TEST_P(RequestFaultSweepOtherAnswers, NothingLost)
{
    sweepScenario(GetParam(), simOtherHostChoices());
}

INSTANTIATE_TEST_SUITE_P(AppFaults, RequestFaultSweepOtherAnswers,
                         ::testing::ValuesIn(scenariosFor(SWEEP_REQUESTS)), rowName);

struct FailedReplaceWayOutOtherAnswers : AppTest, ::testing::WithParamInterface<size_t> {};

TEST_P(FailedReplaceWayOutOtherAnswers, KeepsBothVersions)
{
    sweepScenario(GetParam(), simOtherHostChoices());
}

INSTANTIATE_TEST_SUITE_P(AppFaults, FailedReplaceWayOutOtherAnswers,
                         ::testing::ValuesIn(scenariosFor(SWEEP_WAY_OUT)), rowName);

// One request failing where it does harm, and what the user sees of it.

// Insert while the host cannot report the list's selection inserts nothing,
// rather than the first expression.
TEST_F(AppFaults, InsertWithAnUnreadableSelectionInsertsNothing)
{
    startWith({"Alpha", "Beta"});
    int32_t letter = openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    ASSERT_TRUE(simUserSelectListPosition(shown(DIALOG_LIBRARY), 1));
    simFailOpcode(OP_GET_INT, SIM_ERR_INJECTED, PROP_LIST_SELECTION);
    ASSERT_TRUE(simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT));
    EXPECT_EQ("Dear reader, thanks.", simFlowText(letter));
}

// An insertion whose body cannot be selected in the library copies nothing:
// the body selected for the insertion before is not inserted a second time.
TEST_F(AppFaults, InsertThatCannotSelectTheBodyInsertsNothing)
{
    startWith({"Alpha", "Beta"});
    int32_t letter = openLetter();
    simUserCommand(CMD_EXPRESSION_LIB);
    simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
    simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_INSERT);
    ASSERT_EQ("Dear Body of Betareader, thanks.", simFlowText(letter));
    simFailOpcode(OP_SET_TEXT_RANGE, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserDoubleClickListPosition(shown(DIALOG_LIBRARY), 0));
    EXPECT_EQ("Dear Body of Betareader, thanks.", simFlowText(letter));
    EXPECT_EQ("ERROR copying from expression library.", lastAlert());
}

struct FailedStore : AppFaults {
    // Save in the library dialog's edit window, after Change... of Beta or
    // New... named Delta over the letter's selection, with every request of
    // one operation failing: nothing is written, the user is told where the
    // expression is, and the library stays as it was (an old element
    // cleared to make room for the new one is back).
    void saveFailing(bool change, int32_t opcode, const char* notice)
    {
        writeFile(editorPath, editorXml);
        startWith({"Alpha", "Beta", "Gamma"});
        int32_t letter = openLetter();
        simSelectText(letter, "reader");
        simUserCommand(CMD_EXPRESSION_LIB);
        if (change) {
            simUserSelectListPosition(shown(DIALOG_LIBRARY), 1);
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_CHANGE);
        } else {
            simQueuePromptAnswer("Delta");
            simUserClickItem(shown(DIALOG_LIBRARY), LIBRARY_NEW);
        }
        std::string before = simOutline(libraryDoc());
        simFailOpcode(opcode, SIM_ERR_INJECTED);
        ASSERT_TRUE(simUserClickItem(shown(DIALOG_EDIT), EDIT_SAVE));
        simClearFaults();

        EXPECT_EQ(before, simOutline(libraryDoc()));
        EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), names());
        checkLibraryInvariants();
        EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
        EXPECT_EQ("", readFile(userLibraryFile));
        std::vector<std::string> shownTexts = simAlertTexts();
        EXPECT_NE(shownTexts.end(), std::find(shownTexts.begin(), shownTexts.end(), notice));
        // The window and its dialog stay up, to save again.
        EXPECT_NE(0, shown(DIALOG_EDIT));
        EXPECT_TRUE(asksToSave());
    }
};

// The changed expression could not be pasted after its old element was
// cleared: the library holds the old one again, and the file was not
// written without it.
TEST_F(FailedStore, PasteOverAChangedExpression)
{
    saveFailing(true, OP_PASTE_CLIPBOARD,
                "Tessivar could not store the expression.\n"
                "The library keeps the version it had; the changed one is still in the edit window: "
                "save it again to store it.");
}

// The new expression could not be copied: what the clipboard held before,
// the letter's text, is not pasted into the library, and the library is not
// asked anything once the copy failed.
TEST_F(FailedStore, CopyOfANewExpression)
{
    saveFailing(false, OP_COPY_SELECTION,
                "Tessivar could not store the expression.\n"
                "It is still in the edit window: save it again to store it.");
    int32_t library = simFindDocumentByName(shippedLibraryPath);
    ASSERT_NE(0, library);
    bool copyFailed = false;
    for (const SimLogEntry& entry : simLog.entries) {
        copyFailed = copyFailed || (entry.name == "copySelection" && entry.error != 0);
        bool namesLibrary = std::find(entry.ints.begin(), entry.ints.end(), library) != entry.ints.end();
        EXPECT_FALSE(copyFailed && namesLibrary) << "after the failed copy: " << entry.line();
    }
    EXPECT_TRUE(copyFailed);
}

// A load that cannot take the held expression out of the edit window
// leaves that one there, alone, and says so.
TEST_F(AppFaults, LoadThatCannotEmptyTheEditWindowKeepsItsExpression)
{
    writeFile(editorPath, editorXml);
    startWith({"Alpha", "Beta", "Gamma"});
    simUserCommand(CMD_EXPRESSION_EDIT);
    ASSERT_TRUE(simUserSelectListPosition(shown(DIALOG_EDIT), 2));
    simFailOpcode(OP_CLEAR_SELECTION, SIM_ERR_INJECTED);
    ASSERT_TRUE(simUserClickItem(shown(DIALOG_EDIT), EDIT_CHANGE));
    EXPECT_EQ("Edit Document(Expression(Name(\"Alpha\") Body(Para(\"Body of Alpha\"))))",
              simOutline(editDoc()));
    EXPECT_EQ("Tessivar could not load the expression into the edit window.", lastAlert());
}

}  // namespace
