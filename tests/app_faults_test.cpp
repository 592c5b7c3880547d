// Every request of a scenario failing in turn: no crash, no sanitizer
// report, no leak, no bracket left open, and the lists still whole.
#include "tests/app_fixture.h"

#include "app/library_store.h"
#include "host/host_codes.h"

namespace {

struct AppFaults : AppTest {
    static void checkLists()
    {
        simCheckInvariant(expressionNames.len == expressionIds.len, "lists of equal length");
        for (int32_t i = 0; i < expressionNames.len; i++) {
            simCheckInvariant(expressionNames.val[i] != nullptr, "no null name");
            if (i > 0)
                simCheckInvariant(stringCompare(expressionNames.val[i - 1], expressionNames.val[i]) <= 0,
                                  "names in byte order");
        }
    }

    // Each run starts from a fresh host, whose session has its defaults;
    // the scenario sets the test's own, as AppTest::SetUp does.
    static void hostSettings()
    {
        simSetSessionString(84, hostFolder);
        simSetSessionString(89, homeFolder);
        simSetSessionString(90, hostFolder);
        simSession.newIdOnSave = true;
    }

    static void sweep(const std::function<void()>& scenario)
    {
        SimFaultReport report = simFaultSweep(scenario);
        EXPECT_GT(report.requestCount, 0);
        EXPECT_EQ(-1, report.firstFailingN) << report.text();
    }
};

TEST_F(AppFaults, StartUp)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta", "Gamma"});
    sweep([] {
        hostSettings();
        simStartModule();
        checkLists();
    });
}

TEST_F(AppFaults, QuickInsertSession)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Apple", "Beta"});
    sweep([] {
        hostSettings();
        simStartModule();
        int32_t doc = openLetter();
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("a");
        simUserTypeText("A");
        simUserFunction(FN_NEXT_1);
        simUserFunction(FN_PREVIOUS_2);
        simUserFunction(FN_INSERT);
        simUserCommand(CMD_QUICK_INSERT);
        simUserTypeText("b");
        simUserFunction(1234);
        checkLists();
        simCheckInvariant(simDocument(doc) != nullptr, "the letter is still open");
    });
}

TEST_F(AppFaults, SavingTheLibrary)
{
    installLibrary("C:\\Host\\fminit\\exprlib.tpl", {"Alpha", "Beta"});
    sweep([] {
        hostSettings();
        simStartModule();
        int32_t before = libraryDocId;
        runInside(saveLibrary);
        checkLists();
        // Either the save went through and the saved document's id was
        // adopted, or nothing changed.
        simCheckInvariant(libraryDocId == before || simDocument(libraryDocId) != nullptr,
                          "the library id is the old one or the saved one's");
        simCheckInvariant(before == 0 || simDocument(libraryDocId) != nullptr, "the library is open");
    });
}

}  // namespace
