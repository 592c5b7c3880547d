// The loss checker the tests and the fuzzed host share, fed request records
// by hand: each rule it holds is broken once, and the way the module keeps
// it is let through, so a checker that stopped seeing a loss would fail here
// rather than pass every sweep.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/notices.h"
#include "host/host_codes.h"
#include "tests/loss_checker.h"

namespace {

// Distinct ids that the scripted answers hand to the checker. It knows a document only once an
// open or a get-id was answered with its number, so the requests made after startUp have to use
// these same values.
const int32_t library = 10, window = 20, blank = 11, saved = 12, flow = 13, root = 14;

// Filled by the checker's broken callback, one entry for each rule reported. It is shared by all
// cases, so the fixture empties it before each one.
std::vector<std::string> reports;

// Feeds the checker one request at a time, as a host would: asked, then
// answered with the given reply (0 is success for most opcodes).
struct Feed {
    LossChecker checker;

    // Zeroing the request first leaves the arguments a caller omits at 0. The reply is filled in
    // only between the two checker calls, so requested sees the request as yet unanswered, and
    // answered sees the same request with its outcome.
    void request(int32_t opcode, std::vector<intptr_t> args, intptr_t reply = 0)
    {
        HostRequest request = {};
        request.opcode = opcode;
        for (size_t i = 0; i < args.size(); i++) request.args[i] = args[i];
        checker.requested(&request);
        request.reply = reply;
        checker.answered(&request);
    }

    void clear(int32_t doc, intptr_t reply = 0) { request(OP_CLEAR_SELECTION, {doc, 0}, reply); }
    void copy(int32_t doc, intptr_t reply = 0) { request(OP_COPY_SELECTION, {doc, 0}, reply); }
    void paste(int32_t doc, intptr_t reply = 0) { request(OP_PASTE_CLIPBOARD, {doc, 0}, reply); }
    void close(int32_t doc) { request(OP_CLOSE_OBJECT, {doc, 0}); }
    void alert(const char* text, intptr_t reply) { request(OP_ALERT, {(intptr_t)text, ALERT_YES_NO}, reply); }

    // The error travels by address in the fifth argument, as the checker's caller would pass it.
    // An error of 0 is answered with the id saved (12); any other, such as -43, is answered with
    // 0, no document.
    void save(int32_t doc, const char* path, int32_t error = 0)
    {
        static int32_t failure;
        failure = error;
        request(OP_SAVE_DOCUMENT, {doc, (intptr_t)path, 0, 0, (intptr_t)&failure}, error == 0 ? saved : 0);
    }

    void open(const char* path, int32_t id = library)
    {
        request(OP_OPEN_DOCUMENT, {(intptr_t)path, 0, 0, (intptr_t)&noError}, id);
    }

    // Scripts one link of the chain from a document to its parts. The id given as the last
    // parameter is the reply, which the next call can pass as its object.
    void getId(int32_t container, int32_t object, int32_t property, int32_t id)
    {
        request(OP_GET_ID, {container, object, property, (intptr_t)&noError}, id);
    }

    // What the host hands the module at start-up: the library opened from
    // the user's copy, its root and blank template named, the edit window
    // opened from editor.tpl.  The checker learns the documents from these
    // answers alone.
    void startUp()
    {
        // The value from beginInitialisation has to go back to endInitialisation. Each get-id asks
        // about the id the previous answer gave: library 10 leads to flow 13, flow to root 14,
        // root to blank 11.
        LossChecker::Initialisation before = checker.beginInitialisation();
        open("C:\\Home\\vorn.lib");
        getId(0, library, PROP_MAIN_FLOW, flow);
        getId(library, flow, PROP_FLOW_ROOT, root);
        getId(library, root, PROP_FIRST_CHILD, blank);
        open("C:\\Host\\fminit\\editor.tpl", window);
        checker.endInitialisation(before);
    }

    // New: the library's blank template selected, copied, pasted into the
    // window.
    void newExpression()
    {
        // Static because the request carries only its address. Both ends of the range name blank,
        // and the selection comes before the copy so that what goes to the window is the template.
        static ElementRange range;
        range = {{0, blank, 0}, {0, blank, 0}};
        request(OP_SET_ELEMENT_RANGE, {0, library, 0, (intptr_t)&range});
        copy(library);
        paste(window);
    }

    // A store: the window's expression copied and pasted into the library.
    void store(intptr_t pasteReply = 0)
    {
        // Only the paste can be made to fail: a nonzero pasteReply leaves a copy taken from the
        // window that never reached the library.
        copy(window);
        paste(library, pasteReply);
    }

    // The host fails to give the window's name.
    void windowNameFails()
    {
        // The reply stays 0 here, so the failure shows only in the error variable the fourth
        // argument points to.
        static int32_t failure = -43;
        request(OP_GET_STRING, {0, window, PROP_NAME, (intptr_t)&failure});
    }

    // The error variable for the opens and get-ids that succeed. It has to stay 0, since all of
    // them share it.
    static inline int32_t noError = 0;
};

// One scripted run. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. A nonempty broken asks for exactly one report containing that
// text; an empty one asks for none.
struct Case {
    const char* name;
    std::function<void(LossChecker&)> side;   // the side's settings
    std::function<void(Feed&)> run;
    const char* broken;   // a part of the rule reported, or "" for none
};

// With this set, an attempted store marks the window's expression as work even if it was loaded
// rather than new, which the failed store of a loaded expression relies on.
void tests(LossChecker& checker)
{
    checker.windowStoreIsWork = true;
}

void fuzzedHost(LossChecker& checker)
{
    checker.hostCanLoseWindow = true;
    checker.followsInitialisations = true;
}

// Keeps the checker's default settings. Such a case runs once with those, not once for each side.
void either(LossChecker&) {}

const Case cases[] = {
    {"NewClearedUnstored", either, [](Feed& f) { f.newExpression(); f.clear(window); },
     "replaced before it was stored"},
    {"NewClearedEvenWhenTheClearFails", either, [](Feed& f) { f.newExpression(); f.clear(window, 1); },
     "replaced before it was stored"},
    {"NewStoredThenCleared", either, [](Feed& f) { f.newExpression(); f.store(); f.clear(window); }, ""},
    {"NewGivenUpByNo", either,
     [](Feed& f) {
         f.newExpression();
         // Reply 1 is the No button and 0 is Yes. Only No lets the unstored expression go.
         f.alert(saveExpressionQuestion, 1);
         f.clear(window);
     },
     ""},
    {"NewNotGivenUpByYes", either,
     [](Feed& f) {
         f.newExpression();
         f.alert(saveExpressionQuestion, 0);
         f.clear(window);
     },
     "replaced before it was stored"},
    {"QuickNewGivesUpWhatItBuilt", fuzzedHost,
     [](Feed& f) {
         f.newExpression();
         // The nonzero reply is the failure that makes the notice count as an excuse; the next
         // case leaves it out and is reported.
         f.request(OP_SET_INT, {0, window, PROP_NAME, 1}, 1);   // a step of it fails
         f.alert(quickNewNotMadeNotice, 0);
         f.clear(window);
     },
     ""},
    {"QuickNewNoticeWithNothingFailedExcusesNothing", fuzzedHost,
     [](Feed& f) {
         f.newExpression();
         f.alert(quickNewNotMadeNotice, 0);
         f.clear(window);
     },
     "replaced before it was stored"},
    {"QuickNewHeldToTheRuleInTheTests", tests,
     [](Feed& f) {
         f.newExpression();
         f.alert(quickNewNotMadeNotice, 0);
         f.clear(window);
     },
     "replaced before it was stored"},
    {"PasteOfWhatTheWindowDidNotGiveStoresNothing", either,
     [](Feed& f) {
         f.newExpression();
         // This copy replaces the window's expression as what the next paste delivers, so a paste
         // into the library alone doesn't count as a store.
         f.copy(library);
         f.paste(library);
         f.clear(window);
     },
     "replaced before it was stored"},
    {"FailedStoreOfALoadedExpressionIsWork", tests,
     [](Feed& f) { f.store(1); f.clear(window); }, "replaced before it was stored"},
    {"LoadedExpressionClearedUnchanged", tests, [](Feed& f) { f.clear(window); }, ""},
    {"WindowTheHostClosedHoldsNothing", fuzzedHost,
     [](Feed& f) {
         f.newExpression();
         f.windowNameFails();
         f.clear(window);
     },
     ""},
    {"StoreClosedUnsaved", either, [](Feed& f) { f.store(); f.close(library); }, "closed while it holds a store"},
    {"StoreSavedThenClosed", either,
     [](Feed& f) {
         f.store();
         f.save(library, "C:\\Home\\vorn.lib");
         f.close(library);
     },
     ""},
    {"StoreClosedAfterAFailedSave", either,
     [](Feed& f) {
         f.store();
         // The refused save leaves the store unsaved, so closing the library still loses it.
         f.save(library, "C:\\Home\\vorn.lib", -43);
         f.close(library);
     },
     "closed while it holds a store"},
    {"SavedWithoutAFolder", either, [](Feed& f) { f.save(library, "vorn.lib"); }, "no folder"},
    {"SavedWithAReplacesElementMissing", either,
     [](Feed& f) {
         // Clearing in the library is the first half of a replace. A save before the paste would
         // write the file with the old expression gone and no new one in place.
         f.clear(library);
         f.save(library, "C:\\Home\\vorn.lib");
     },
     "without an expression a replace cleared"},
    {"SavedAfterTheReplacesPaste", either,
     [](Feed& f) {
         f.clear(library);
         f.store();
         f.save(library, "C:\\Home\\vorn.lib");
     },
     ""},
    {"DoneSavedWithItsDeletions", either,
     [](Feed& f) {
         // The same clear and save as in SavedWithAReplacesElementMissing, now let through because
         // deletions are allowed.
         f.checker.doneMayDelete = [] { return true; };
         f.clear(library);
         f.save(library, "C:\\Home\\vorn.lib");
     },
     ""},
    {"UnsavedStoreTakenForSaved", either,
     [](Feed& f) {
         f.store();
         f.checker.callReturned();
     },
     "takes it for saved"},
    {"UnsavedStoreTakenForSavedAfterASaveTheHostRefused", either,
     [](Feed& f) {
         f.store();
         f.save(library, "C:\\Home\\vorn.lib", -43);
         f.checker.callReturned();
     },
     "takes it for saved"},
    {"UnsavedStoreToldToTheUser", either,
     [](Feed& f) {
         f.store();
         f.save(library, "C:\\Home\\vorn.lib", -43);
         // The notice is what makes the difference from the case before: the user knows the store
         // is not on disk.
         f.alert(librarySaveFailedNotice, 0);
         f.checker.callReturned();
     },
     ""},
    {"StoreOverAnUnsavedStoreWithoutTryingTheSave", either,
     [](Feed& f) {
         f.store();
         // The notice covers the first callReturned, so the single report expected comes from the
         // second store, made while the first is still owed a save.
         f.alert(librarySaveFailedNotice, 0);
         f.checker.callReturned();
         f.store();
     },
     "no save of it tried first"},
    {"StoreAfterTheOwedSaveWentThrough", either,
     [](Feed& f) {
         f.store();
         f.save(library, "C:\\Home\\vorn.lib", -43);
         f.alert(librarySaveFailedNotice, 0);
         f.checker.callReturned();
         // This save settles the store owed since the refusal, which is why the next one is
         // accepted. The last save names the id the successful save was answered with.
         f.save(library, "C:\\Home\\vorn.lib");
         f.store();
         f.save(saved, "C:\\Home\\vorn.lib");
         f.checker.callReturned();
     },
     ""},
    {"ALibraryOpenedAgainIsFollowed", either,
     [](Feed& f) {
         f.open("C:\\Home\\vorn.lib", 30);
         f.copy(window);
         f.paste(30);
         f.checker.callReturned();
     },
     "takes it for saved"},
    {"ADocumentNotFromALibraryFileIsNotTheLibrary", either,
     [](Feed& f) {
         f.open("C:\\Home\\letter.doc", 30);
         f.copy(window);
         f.paste(30);
         f.close(30);
         f.checker.callReturned();
     },
     ""},
    {"LibraryReadAgainFromAnotherFile", fuzzedHost, [](Feed& f) { f.open("C:\\Host\\fminit\\exprlib.tpl"); },
     "read again from"},
    {"LibraryReadAgainFromItsFileNamedOtherwise", fuzzedHost, [](Feed& f) { f.open("c:/home/VORN.lib"); }, ""},
    {"LibraryReadAgainFromItsFile", fuzzedHost, [](Feed& f) { f.open("C:\\Home\\vorn.lib"); }, ""},
    {"InitialisationFindsTheLibraryAfresh", fuzzedHost,
     [](Feed& f) {
         LossChecker::Initialisation before = f.checker.beginInitialisation();
         // The same open is reported in LibraryReadAgainFromAnotherFile; between begin and end it
         // counts as finding the library anew.
         f.open("C:\\Host\\fminit\\exprlib.tpl");
         f.checker.endInitialisation(before);
     },
     ""},
};

struct LossCheckerRules : ::testing::TestWithParam<Case> {
    void SetUp() override { reports.clear(); }
};

TEST_P(LossCheckerRules, ReportsWhatIsLost)
{
    Feed feed;
    // Connected before startUp, so a report made during start-up would fail the case too. The
    // side's settings are applied only after start-up.
    feed.checker.broken = [](const std::string& rule) { reports.push_back(rule); };
    feed.startUp();
    GetParam().side(feed.checker);
    GetParam().run(feed);
    std::string expected = GetParam().broken;
    if (expected.empty()) {
        EXPECT_EQ(std::vector<std::string>{}, reports);
    } else {
        // An assertion that ends the test, since the next line reads reports[0]. Requiring exactly
        // one also catches a loss reported twice or a second rule tripped by accident.
        ASSERT_EQ(1u, reports.size());
        EXPECT_NE(std::string::npos, reports[0].find(expected)) << reports[0];
    }
}

INSTANTIATE_TEST_SUITE_P(LossChecker, LossCheckerRules, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
