// The request layer against a recording fake host: the words of every
// request, the failure tests and the error latch, and the strings, blocks and
// lists the host hands back.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "module/entry_points.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "hostsim/platform/sim_files.h"
#include "tests/fake_host.h"

namespace {

// Given to the module at startup and then expected in the records that expectRequest() checks.
const intptr_t clientId = 0x77;
// The tests cannot know such an address in advance, so for this marker expectRequest() asks only
// that the word is not 0.
const intptr_t SLOT = INTPTR_MIN;   // expected word: the address of one of the module's slots
// It is neither 0 nor any error value scripted below, so a latch wrongly cleared shows up as well
// as one wrongly set.
const int32_t untouched = 12345;    // lastHostError before a request that must not latch

// Turns an address into the form in which a request carries it, to compare argument words with the
// caller's own pointers.
intptr_t word(const void* address)
{
    return (intptr_t)address;
}

// Starts the module on the fake host for each test. A test scripts fakeHost.answer, calls a
// request function, and then checks three things: its result, the record in fakeHost.seen, and the
// latch lastHostError.
struct HostRequests : ::testing::Test {
    void SetUp() override
    {
        resetSimFiles();
        // Done before startup, so the module does not start against the answers of the test
        // before.
        fakeHost.reset();
        StartupRecord record{fakeHostCallback, clientId, 0, 0};
        ASSERT_EQ(0, ApiClientStartup(&record));
        // Set after startup, so the test does not depend on what startup leaves in the latch.
        lastHostError = untouched;
    }
    void TearDown() override
    {
        // The host's blocks go first: if a holder still pointed into them, freeing it below would
        // touch freed memory and be reported.
        fakeHost.reclaim();
        // The holders outlive the call that filled them, so their copies would count as leaks
        // here. Most tests leave them empty, which the function has to accept.
        freePropertyValueList(&openReturnList);
        freePropertyValueList(&saveReturnList);
        ApiClientShutdown();
    }
    // The last request, checked word by word: client id, opcode, the
    // arguments, and nothing beyond them.
    const SeenRequest& expectRequest(intptr_t opcode, const std::vector<intptr_t>& args)
    {
        // Stands in when there is no record to return, so the caller can go on after the recorded
        // failure.
        static const SeenRequest none{};
        if (fakeHost.seen.empty()) {
            ADD_FAILURE() << "no request made";
            return none;
        }
        // This is the latest request alone, and the reference holds until the next request or
        // reset.
        const SeenRequest& seen = fakeHost.seen.back();
        EXPECT_EQ(clientId, seen.record.clientId);
        EXPECT_EQ(opcode, seen.record.opcode);
        // All 16 argument words are checked: those past the expected ones must be 0, so leftovers
        // in unused words are caught. Messages count words from 1 with the client id and opcode
        // first, which makes args[0] word 3.
        for (size_t i = 0; i < 16; i++) {
            if (i >= args.size())
                EXPECT_EQ(0, seen.record.args[i]) << "opcode " << opcode << " word " << i + 3;
            else if (args[i] == SLOT)
                EXPECT_NE(0, seen.record.args[i]) << "opcode " << opcode << " word " << i + 3;
            else
                EXPECT_EQ(args[i], seen.record.args[i]) << "opcode " << opcode << " word " << i + 3;
        }
        return seen;
    }
};

// ---------------------------------------------------------------------------
// The catalogue of operations with a plain result.

enum FailureWord {
    // The kind decides twice: answerFor() picks the word to set to 7 by it, and the catalogue test
    // derives from it the value the latch must hold.
    FAILS_BY_REPLY,        // reply nonzero: latched
    FAILS_BY_ERROR_SLOT,   // error slot nonzero: latched
    FAILS_BY_HOST_ERROR,   // hostError nonzero: latched
    FAILS_AS_MINUS_ONE,    // reply nonzero: -1 latched
    NEVER_FAILS            // nothing is tested or latched
};

// These constants have static storage, so the addresses in the catalogue stay valid. Comparing by
// address also shows that the module passes the caller's own pointers on, not copies.
const char message[] = "A message";
const char objectName[] = "SpecialMenu";
const char commandName[] = "ExpressionLib";
const char label[] = "Expression Library";
const char shortcut[] = "!EL";
const char statusText[] = "Exp: ";
char* listStrings[] = {(char*)"one", (char*)"two"};
const StringList stringList{2, listStrings};
const TextLocation location{5, 6};
const TextRange textRange{{1, 2}, {3, 4}};
const ElementRange elementRange{{1, 2, 0}, {1, 3, 0}};

// The result and the latch are separate expectations. On a failing alert the caller gets -1 while
// 7 is latched; on a failing dialog the caller gets 0 while -1 is latched.
struct CatalogueCase {
    const char* name;
    int opcode;
    std::function<int32_t()> call;   // gives the function's result, 0 for none
    std::vector<intptr_t> args;      // the argument words expected
    FailureWord failure;
    int32_t success;                 // the result when the host succeeds
    int32_t failed;                  // the result when the failure word is 7
};

// The 30 operations with a plain result; the tests further down take the
// other eight (61, 100, 74, 108, 126, 57, 18, 24).
// Columns: name, opcode, call, argument words, failure word, result on
// success, result on failure.  Success answers reply 0 where reply is the
// failure word, reply 4242 elsewhere; the command-id slot is answered 55.
const std::vector<CatalogueCase>& catalogue()
{
    // Functions without a result are wrapped to return 0, so their failure shows in the latch
    // alone. The two command definitions expect 55 even when they fail, because their result comes
    // from the command-id slot, which the fake fills in either case.
    static const std::vector<CatalogueCase> cases = {
        {"requestNotification", 8, [] { return requestNotification(42, 1); }, {42, 1},
         FAILS_BY_REPLY, 0, 7},
        {"bailOut", 15, [] { bailOut(); return 0; }, {}, NEVER_FAILS, 0, 0},
        {"hostOp32", 32, [] { return hostOp32(11, 11, 1); }, {11, 11, 1}, FAILS_BY_REPLY, 0, 7},
        {"closeObject", 37, [] { return closeObject(9, 0); }, {9, 0}, FAILS_BY_REPLY, 0, 7},
        {"clearSelection", 39, [] { return clearSelection(12, 0); }, {12, 0}, FAILS_BY_REPLY, 0,
         7},
        {"copySelection", 41, [] { return copySelection(13, 0); }, {13, 0}, FAILS_BY_REPLY, 0, 7},
        {"pasteClipboard", 42, [] { return pasteClipboard(14, 0); }, {14, 0}, FAILS_BY_REPLY, 0,
         7},
        {"hostOp51", 51, [] { return hostOp51(15); }, {15}, FAILS_BY_REPLY, 0, 7},
        {"alert", 54, [] { return alert(message, 5); }, {word(message), 5}, FAILS_BY_HOST_ERROR,
         4242, -1},
        {"getNamedObject", 63, [] { return getNamedObject(0, 55, objectName); },
         {0, 55, word(objectName), SLOT}, FAILS_BY_ERROR_SLOT, 4242, 0},
        {"newElement", 69, [] { return newElement(3, 41, &location); },
         {3, 41, word(&location), SLOT}, FAILS_BY_ERROR_SLOT, 4242, 0},
        {"hostOp89", 89, [] { hostOp89(3, 41); return 0; }, {3, 41}, FAILS_BY_REPLY, 0, 0},
        {"getInt", 92, [] { return getInt(3, 0, 110); }, {3, 0, 110, SLOT}, FAILS_BY_ERROR_SLOT,
         4242, 0},
        {"setInt", 94, [] { setInt(3, 4, 1708, -1); return 0; }, {3, 4, 1708, -1},
         FAILS_BY_REPLY, 0, 0},
        {"setString", 101, [] { setString(0, 3, 108, statusText); return 0; },
         {0, 3, 108, word(statusText)}, FAILS_BY_REPLY, 0, 0},
        {"getId", 102, [] { return getId(0, 0, 51); }, {0, 0, 51, SLOT}, FAILS_BY_ERROR_SLOT,
         4242, 0},
        {"setId", 103, [] { setId(0, 0, 51, 3); return 0; }, {0, 0, 51, 3}, FAILS_BY_REPLY, 0,
         0},
        {"setStrings", 105, [] { setStrings(5, 6, 1703, &stringList); return 0; },
         {5, 6, 1703, word(&stringList)}, FAILS_BY_REPLY, 0, 0},
        {"setTextRange", 109, [] { setTextRange(0, 3, 109, &textRange); return 0; },
         {0, 3, 109, word(&textRange)}, FAILS_BY_REPLY, 0, 0},
        {"openResource", 129, [] { return openResource(43, objectName); },
         {43, word(objectName)}, FAILS_BY_HOST_ERROR, 4242, 0},
        {"dialogItemId", 130, [] { return dialogItemId(0, -1); }, {0, -1}, FAILS_BY_HOST_ERROR,
         4242, 0},
        {"showModelessDialog", 131, [] { return showModelessDialog(301, 8); }, {301, 8},
         FAILS_AS_MINUS_ONE, 0, 0},
        {"showModalDialog", 132, [] { return showModalDialog(302, 8); }, {302, 8},
         FAILS_AS_MINUS_ONE, 0, 0},
        {"beginBracket", 142, [] { beginBracket(); return 0; }, {}, NEVER_FAILS, 0, 0},
        {"endBracket", 143, [] { return endBracket(); }, {}, FAILS_BY_REPLY, 0, 7},
        {"setCallbackReturn", 149, [] { return setCallbackReturn(-10001); }, {-10001},
         NEVER_FAILS, 4242, 4242},
        {"defineCommand", 152, [] { return defineCommand(774, commandName, label, shortcut); },
         {774, word(commandName), word(label), word(shortcut), SLOT}, FAILS_BY_REPLY, 55, 55},
        {"addToMenu", 154, [] { return addToMenu(20, 21); }, {20, 21}, FAILS_BY_REPLY, 0, 7},
        {"defineAndAddCommand", 156,
         [] { return defineAndAddCommand(775, 20, commandName, label, shortcut); },
         {775, 20, word(commandName), word(label), word(shortcut), SLOT}, FAILS_BY_REPLY, 55, 55},
        {"setElementRange", 161, [] { setElementRange(0, 3, 1494, &elementRange); return 0; },
         {0, 3, 1494, word(&elementRange)}, FAILS_BY_REPLY, 0, 0},
    };
    return cases;
}

// Builds the answer for one run of a case; in a failing run the result must come out as c.failed.
FakeAnswer answerFor(const CatalogueCase& c, bool fail)
{
    FakeAnswer answer;
    // Where reply is not the status, 4242 must come back as the value on success. It stays there
    // when the error slot or hostError fails, so a result of 0 or -1 then shows that the reply was
    // discarded.
    answer.reply = (c.failure == FAILS_BY_REPLY || c.failure == FAILS_AS_MINUS_ONE) ? 0 : 4242;
    // Has no effect on opcodes without a command-id slot, since the fake has nowhere to write it.
    answer.writeCommandId = true;
    answer.commandId = 55;
    if (!fail) return answer;
    switch (c.failure) {
    case FAILS_BY_REPLY:
    case FAILS_AS_MINUS_ONE: answer.reply = 7; break;
    case FAILS_BY_ERROR_SLOT: answer.errorSlot = 7; break;
    case FAILS_BY_HOST_ERROR: answer.hostError = 7; break;
    // Both words are set, next to a reply of 4242, to show that none of the three is tested or
    // latched.
    case NEVER_FAILS: answer.errorSlot = 7; answer.hostError = 7; break;
    }
    return answer;
}

TEST_F(HostRequests, EveryPlainOperationSendsItsWordsAndLatchesItsFailureWord)
{
    for (const CatalogueCase& c : catalogue()) {
        for (bool fail : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fail ? " failing" : " succeeding"));
            // Each run starts with an empty log, so the count of 1 below means that the call made
            // exactly one request.
            fakeHost.reset();
            fakeHost.answer = answerFor(c, fail);
            lastHostError = untouched;

            EXPECT_EQ(fail ? c.failed : c.success, c.call());
            ASSERT_EQ(1u, fakeHost.seen.size());
            const SeenRequest& seen = expectRequest(c.opcode, c.args);
            // Relies on each catalogue opcode having a row in slotTable, because opcodeSlots()
            // gives null for others. The 0 seen here is the module's own clearing, recorded before
            // the fake wrote 55.
            if (opcodeSlots(c.opcode)->commandIdSlot >= 0)
                EXPECT_EQ(0, seen.commandIdBefore) << "command-id slot not cleared";

            // Successful runs and operations that never fail must leave the 12345 in place.
            int32_t latched = untouched;
            if (fail && c.failure == FAILS_AS_MINUS_ONE) latched = -1;
            else if (fail && c.failure != NEVER_FAILS) latched = 7;
            EXPECT_EQ(latched, lastHostError);
        }
    }
}

TEST_F(HostRequests, RepliesAreTakenAsThe32BitValuesTheyStandFor)
{
    // In a 64-bit word this is 4294967294, not -2. The module has to cut it to 32 bits and read
    // the sign from there.
    fakeHost.answer.reply = (intptr_t)(uint32_t)0xFFFFFFFEu;   // -2 written as 32 bits
    EXPECT_EQ(-2, getId(0, 0, 51));
    EXPECT_EQ(-2, setCallbackReturn(0));
    // The shift needs a word wider than 32 bits. 1 << 32 has a low half of 0, so a test on the
    // whole word would take it for a failure.
    if (sizeof(intptr_t) > 4) {
        // Only the low 32 bits of a status word count: this one is success.
        fakeHost.answer.reply = (intptr_t)((uint64_t)1 << 32);
        EXPECT_EQ(0, endBracket());
        EXPECT_EQ(untouched, lastHostError);
    }
}

TEST_F(HostRequests, LatchHoldsTheLastFailureAndSuccessLeavesIt)
{
    // Starts from 0 so that the 3 is sure to come from the failing request.
    lastHostError = 0;
    fakeHost.answer.errorSlot = 3;
    EXPECT_EQ(0, getInt(1, 2, 110));
    EXPECT_EQ(3, lastHostError);

    // This result is 0, the same as the failed one before it, so the result alone cannot tell a
    // failure from a stored 0. The latch still says 3, which is why it cannot answer for the
    // latest request either.
    fakeHost.answer = FakeAnswer{};   // a success with the value 0
    EXPECT_EQ(0, getInt(1, 2, 110));
    setInt(1, 2, 110, 1);
    EXPECT_EQ(3, lastHostError);

    // A later failure replaces the 3; the first one is not kept.
    fakeHost.answer.reply = 8;
    setInt(1, 2, 110, 1);
    EXPECT_EQ(8, lastHostError);
}

// A run of steps stops at its first failure: the steps after it make no
// request.  A failure before the run began, or a question to the host that
// the host answers with a failure, does not stop it.
TEST_F(HostRequests, ARunOfStepsStopsAtItsFirstFailureOnly)
{
    // This failure comes before beginSteps(), so it must not count against the run.
    fakeHost.answer.errorSlot = 3;
    getInt(1, 2, 110);
    fakeHost.answer.errorSlot = 5;
    HostSteps steps = beginSteps();
    // The failing name request makes the answer 1, meaning closed, without ending the run.
    EXPECT_EQ(1, documentClosed(7));
    fakeHost.answer = FakeAnswer{};
    // Taken after the question, so its request is not counted among the steps.
    size_t before = fakeHost.seen.size();
    // Request 111 succeeds and 112 is made and fails; 113 and 114 must then be skipped although
    // the host would answer them with success. That leaves two new requests, with 112 as the last.
    if (stepsOk(&steps)) getInt(1, 2, 111);
    fakeHost.answer.errorSlot = 4;
    if (stepsOk(&steps)) getInt(1, 2, 112);
    fakeHost.answer = FakeAnswer{};
    if (stepsOk(&steps)) getInt(1, 2, 113);
    if (stepsOk(&steps)) setInt(1, 2, 114, 1);
    EXPECT_EQ(before + 2, fakeHost.seen.size());
    expectRequest(OP_GET_INT, {1, 2, 112, SLOT});
    EXPECT_FALSE(stepsOk(&steps));
}

// A mark sees the failures after it and none before; asking whether a
// document is closed answers by its own request's failure and leaves the
// latch and every mark as they were.
TEST_F(HostRequests, AMarkSeesOnlyLaterFailuresAndTheClosedQuestionLeavesNoTrace)
{
    fakeHost.answer.errorSlot = 3;
    getInt(1, 2, 110);
    // The mark is taken with 3 already in the latch, so looking for a nonzero latch would not be
    // enough for hostFailedSince().
    HostErrorMark mark = hostErrorMark();
    EXPECT_FALSE(hostFailedSince(mark));
    fakeHost.answer = FakeAnswer{};
    getInt(1, 2, 110);
    EXPECT_FALSE(hostFailedSince(mark));

    fakeHost.answer.errorSlot = 5;   // the name of a closed document
    // The request fails with 5, yet the latch must still read 3 afterwards and the mark must see
    // nothing.
    EXPECT_EQ(1, documentClosed(7));
    expectRequest(OP_GET_STRING, {0, 7, 20, SLOT});
    EXPECT_FALSE(hostFailedSince(mark));
    EXPECT_EQ(3, lastHostError);
    fakeHost.answer = FakeAnswer{};
    EXPECT_EQ(0, documentClosed(7));
    size_t requests = fakeHost.seen.size();
    // Id 0 is answered without asking the host, which the unchanged request count shows.
    EXPECT_EQ(0, documentClosed(0));   // no document: no question
    EXPECT_EQ(requests, fakeHost.seen.size());

    // An ordinary request that fails does trip the same mark, so the false answers above were not
    // a mark that never reports.
    fakeHost.answer.reply = 8;
    setInt(1, 2, 110, 1);
    EXPECT_TRUE(hostFailedSince(mark));
    EXPECT_EQ(8, lastHostError);
}

TEST_F(HostRequests, DefineCommandWithoutAnIdFromTheHostGivesZero)
{
    // The fake now leaves the slot as it arrived, so a result of 0 can come only from the module
    // clearing it before the request. Without that, the caller would get whatever the slot held.
    fakeHost.answer.writeCommandId = false;
    EXPECT_EQ(0, defineCommand(776, "InsertExpression", "Insert Expression", ""));
    EXPECT_EQ(0, fakeHost.seen.back().commandIdBefore);
    EXPECT_EQ(0, defineAndAddCommand(777, 20, "NewExpression", "New Expression", ""));
    EXPECT_EQ(0, fakeHost.seen.back().commandIdBefore);
}

// ---------------------------------------------------------------------------
// Strings the host hands back.

TEST_F(HostRequests, StringResultsAreTheModulesOwnCopies)
{
    // The host's text is overwritten and freed before the result is read, so a pointer merely
    // passed through would fail here. The copy belongs to the caller, who gives it back with
    // rawRelease().
    char* hostText = fakeHost.string("C:\\fminit");
    fakeHost.answer.reply = word(hostText);
    char* copy = getString(0, 0, 84);
    expectRequest(OP_GET_STRING, {0, 0, 84, SLOT});
    fakeHost.reclaim();   // the host's string is gone after the call
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("C:\\fminit", copy);
    rawRelease(copy);

    fakeHost.answer.reply = word(fakeHost.string("tessivar"));
    char* name = getClientName();
    expectRequest(OP_GET_CLIENT_NAME, {SLOT});
    fakeHost.reclaim();
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("tessivar", name);
    rawRelease(name);
    EXPECT_EQ(untouched, lastHostError);
}

TEST_F(HostRequests, NullStringReplyGivesAFreshEmptyString)
{
    // A null reply with no error is a success with no text, so the latch stays untouched and the
    // result is "" rather than null.
    fakeHost.answer.reply = 0;
    char* first = getString(0, 0, 47);
    char* second = getClientName();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("", first);
    EXPECT_STREQ("", second);
    // Each caller releases its own result, so two calls must not share one empty string.
    EXPECT_NE(first, second);
    EXPECT_EQ(untouched, lastHostError);
    rawRelease(first);
    rawRelease(second);
}

TEST_F(HostRequests, FailedStringRequestGivesNullAndLatches)
{
    // The reply still points to valid text, so the null result shows that the error slot decides.
    // Null means failure and "" means no text, and callers can tell them apart.
    fakeHost.answer.reply = word(fakeHost.string("ignored"));
    fakeHost.answer.errorSlot = 4;
    EXPECT_EQ(nullptr, getString(0, 0, 20));
    EXPECT_EQ(4, lastHostError);
    fakeHost.answer.errorSlot = 6;
    EXPECT_EQ(nullptr, getClientName());
    EXPECT_EQ(6, lastHostError);
}

// ---------------------------------------------------------------------------
// Result blocks.

TEST_F(HostRequests, AddTextGivesTheHostsLocationOrZero)
{
    const TextLocation where{30, 2};
    const char text[] = "abc";
    // The offset moves from 2 to 5, past the three characters of "abc". The values are scripted,
    // so the module must hand back the host's location and not where.
    fakeHost.answer.location = {30, 5};
    TextLocation after = addText(4, &where, text);
    expectRequest(OP_ADD_TEXT, {4, word(&where), word(text), SLOT});
    EXPECT_EQ(30, after.objectId);
    EXPECT_EQ(5, after.offset);

    // The block still arrives as {30, 5}; zeros in the result show that the module does not pass
    // it on after a failure.
    fakeHost.answer.reply = 2;   // the host writes a block all the same
    after = addText(4, &where, text);
    EXPECT_EQ(0, after.objectId);
    EXPECT_EQ(0, after.offset);
    EXPECT_EQ(2, lastHostError);
}

TEST_F(HostRequests, GetTextRangeGivesTheHostsRangeOrAllZero)
{
    fakeHost.answer.range = {{7, 1}, {8, 2}};
    TextRange range = getTextRange(0, 3, 109);
    expectRequest(OP_GET_TEXT_RANGE, {0, 3, 109, SLOT});
    EXPECT_EQ(7, range.begin.objectId);
    EXPECT_EQ(1, range.begin.offset);
    EXPECT_EQ(8, range.end.objectId);
    EXPECT_EQ(2, range.end.offset);

    // The scripted range is still written into the block, so all four zeros have to come from the
    // module.
    fakeHost.answer.reply = 3;
    range = getTextRange(0, 3, 109);
    EXPECT_EQ(0, range.begin.objectId);
    EXPECT_EQ(0, range.begin.offset);
    EXPECT_EQ(0, range.end.objectId);
    EXPECT_EQ(0, range.end.offset);
    EXPECT_EQ(3, lastHostError);
}

TEST_F(HostRequests, GetTextGivesADeepCopyOfTheHostsItems)
{
    // Covers three kinds of item: one with text, one with a number, and one of type 1 whose string
    // is null. The second has position 1, hence the number 1001 and offset 5 below; the third must
    // come back as "".
    fakeHost.answer.items = fakeHost.textItems({{1, "Alpha"}, {2, nullptr}, {1, nullptr}});
    TextItemList copy = getText(3, 9, 1);
    expectRequest(OP_GET_TEXT, {3, 9, 1, SLOT});
    // From here on both the array and the strings have to be the module's own.
    fakeHost.reclaim();
    ASSERT_EQ(3, copy.len);
    ASSERT_NE(nullptr, copy.val);
    EXPECT_STREQ("Alpha", copy.val[0].value.string);
    EXPECT_EQ(2, copy.val[1].dataType);
    EXPECT_EQ(1001, copy.val[1].value.number);
    EXPECT_EQ(5, copy.val[1].offset);
    EXPECT_STREQ("", copy.val[2].value.string);
    freeTextItemList(&copy);
    // The list is emptied as well as freed, so no dangling pointer stays in the caller's variable.
    EXPECT_EQ(0, copy.len);
    EXPECT_EQ(nullptr, copy.val);
}

TEST_F(HostRequests, FailedGetTextGivesTheEmptyList)
{
    // The fake puts this list in the result block despite the failing reply, so the empty result
    // shows that the module leaves it alone.
    fakeHost.answer.items = fakeHost.textItems({{1, "Alpha"}});
    fakeHost.answer.reply = 5;
    TextItemList copy = getText(3, 9, 1);
    EXPECT_EQ(0, copy.len);
    EXPECT_EQ(nullptr, copy.val);
    EXPECT_EQ(5, lastHostError);
    // The host's list stays the host's: reclaiming it in TearDown must not
    // meet a block the module freed.
}

// ---------------------------------------------------------------------------
// promptString.

TEST_F(HostRequests, PromptOffersAtMost255BytesOfTheDefault)
{
    // Index 254 is the 255th byte, so the offered text must end in 'E'. A limit one byte lower
    // would lose it, one byte higher would add a 'd'.
    std::string longDefault(300, 'd');
    longDefault[254] = 'E';   // the last byte offered
    fakeHost.answer.writePrompt = true;
    fakeHost.answer.prompt = "Quadratic";
    char* answer = nullptr;
    EXPECT_EQ(0, promptString(&answer, message, longDefault.c_str()));
    // The second word must be the module's own buffer, not the caller's default: the host types
    // its answer into it.
    const SeenRequest& seen = expectRequest(OP_PROMPT_STRING, {word(message), word(promptBuffer)});
    EXPECT_EQ(longDefault.substr(0, 255), seen.promptOffered);
    ASSERT_NE(nullptr, answer);
    EXPECT_STREQ("Quadratic", answer);
    // The answer is a separate copy, so the next prompt, which reuses the buffer, cannot change
    // it.
    EXPECT_NE(answer, promptBuffer);
    rawRelease(answer);
    EXPECT_EQ(untouched, lastHostError);
}

TEST_F(HostRequests, PromptDefaultsThatFitAreOfferedWhole)
{
    // The lengths sit on both sides of the limit: up to 255 the text is offered whole, and 256
    // loses its last character.
    for (size_t length : {0u, 1u, 254u, 255u, 256u}) {
        std::string text(length, 'x');
        // The reset also turns writePrompt off, so the buffer stays as offered, like a user
        // confirming the default unchanged.
        fakeHost.reset();
        char* answer = nullptr;
        EXPECT_EQ(0, promptString(&answer, message, text.c_str()));
        EXPECT_EQ(text.substr(0, 255), fakeHost.seen.back().promptOffered) << length;
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(text.substr(0, 255), answer) << "unchanged default comes back";
        rawRelease(answer);
    }
    fakeHost.reset();
    char* answer = nullptr;
    // A null default counts as an empty one.
    EXPECT_EQ(0, promptString(&answer, message, nullptr));
    EXPECT_EQ("", fakeHost.seen.back().promptOffered);
    EXPECT_STREQ("", answer);
    rawRelease(answer);
}

TEST_F(HostRequests, DeclinedPromptLeavesTheAnswerVariableAlone)
{
    // A known pointer shows whether the variable is written; starting from null, storing a null
    // would go unnoticed.
    char keep[] = "previous";
    char* answer = keep;
    fakeHost.answer.writePrompt = true;
    fakeHost.answer.prompt = "typed";

    // Cancelling gives -1 like an error, but it is no failure of the host, so the latch must not
    // change.
    fakeHost.answer.reply = 1;   // the user cancelled
    EXPECT_EQ(-1, promptString(&answer, message, "x"));
    EXPECT_EQ(keep, answer);
    EXPECT_EQ(untouched, lastHostError);

    fakeHost.answer.reply = 0;
    // Here reply is 0, so the -1 comes from hostError, which is latched. The latch is what tells
    // the two cases apart.
    fakeHost.answer.hostError = 9;   // the host could not ask
    EXPECT_EQ(-1, promptString(&answer, message, "x"));
    EXPECT_EQ(keep, answer);
    EXPECT_EQ(9, lastHostError);
}

TEST_F(HostRequests, ConfirmedPromptWithoutAnAnswerVariableStoresNothing)
{
    fakeHost.answer.writePrompt = true;
    fakeHost.answer.prompt = "typed";
    // No copy is made that nobody could release; the text can still be read in promptBuffer.
    EXPECT_EQ(0, promptString(nullptr, message, "x"));
    EXPECT_STREQ("typed", promptBuffer);
}

TEST_F(HostRequests, PromptAnswerFillingTheWholeBufferIsCutInsideIt)
{
    fakeHost.answer.writePrompt = true;
    // The fake fills all 256 bytes, overwriting any terminator. The module has to put one in the
    // last byte before it copies, which leaves 255 characters.
    fakeHost.answer.prompt = std::string(256, 'a');   // no terminator from the host
    char* answer = nullptr;
    EXPECT_EQ(0, promptString(&answer, message, "x"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(std::string(255, 'a'), answer);
    rawRelease(answer);
}

// ---------------------------------------------------------------------------
// The parameter lists returned by opening and saving.

TEST_F(HostRequests, OpenDocumentHandsTheReturnedListThroughTheHolder)
{
    // The result pointer leads to openReturnList, a holder the module keeps, and not to a new
    // list. The test follows that holder through filling, replacing and releasing.
    const char fileName[] = "C:\\fminit\\vorn.lib";
    PropertyValueList params{0, nullptr};
    PropertyValueList* returned = nullptr;

    fakeHost.answer.reply = 31;
    fakeHost.answer.returnList = fakeHost.propertyList({{5, "yes"}, {9, nullptr}});
    EXPECT_EQ(31, openDocument(fileName, &params, &returned));
    // The two slots are the return list and then the error slot, in the order slotTable gives for
    // this opcode.
    const SeenRequest& seen = expectRequest(OP_OPEN_DOCUMENT, {word(fileName), word(&params), SLOT, SLOT});
    EXPECT_EQ(0, seen.returnListBefore) << "return-list slot not cleared";
    // Entries, names and string payloads are all checked after this, so each level must have been
    // copied.
    fakeHost.reclaim();
    ASSERT_EQ(&openReturnList, returned);
    ASSERT_EQ(2, returned->len);
    EXPECT_EQ(5, returned->val[0].code);
    EXPECT_STREQ("p5", returned->val[0].name);
    EXPECT_EQ(3, returned->val[0].value.type);
    EXPECT_STREQ("yes", (const char*)returned->val[0].value.payload[0]);
    // An entry without a name stays without one, unlike a null string reply, which becomes "". Its
    // number is the code times 10.
    EXPECT_EQ(nullptr, returned->val[1].name);
    EXPECT_EQ(90, returned->val[1].value.payload[0]);

    // The same variable again: the first copy is freed, the second replaces it.
    fakeHost.answer.returnList = fakeHost.propertyList({{7, "again"}});
    EXPECT_EQ(31, openDocument(fileName, &params, &returned));
    fakeHost.reclaim();
    ASSERT_EQ(&openReturnList, returned);
    ASSERT_EQ(1, returned->len);
    EXPECT_STREQ("again", (const char*)returned->val[0].value.payload[0]);
    EXPECT_EQ(untouched, lastHostError);

    // The caller releases it through its variable, which empties the holder.
    freePropertyValueList(returned);
    // The variable and the holder are the same list, so releasing one empties the other, and
    // TearDown() can free the holder again without harm.
    EXPECT_EQ(0, openReturnList.len);
    EXPECT_EQ(nullptr, openReturnList.val);
}

TEST_F(HostRequests, FailedOpenStillHandsOverTheListAndGivesTheReply)
{
    PropertyValueList* returned = nullptr;
    // A nonzero error slot is latched, but does not replace the result: the caller still gets 44,
    // and the list with it.
    fakeHost.answer.reply = 44;
    fakeHost.answer.errorSlot = -12;
    fakeHost.answer.returnList = fakeHost.propertyList({{3, nullptr}});
    EXPECT_EQ(44, openDocument("missing.doc", nullptr, &returned));
    fakeHost.reclaim();
    EXPECT_EQ(-12, lastHostError);
    ASSERT_EQ(&openReturnList, returned);
    EXPECT_EQ(1, returned->len);

    // The one entry left from the call before must not show through. The variable points to an
    // empty holder, not to null.
    fakeHost.answer.returnList = nullptr;   // no list at all: the empty list
    EXPECT_EQ(44, openDocument("missing.doc", nullptr, &returned));
    ASSERT_EQ(&openReturnList, returned);
    EXPECT_EQ(0, returned->len);
}

TEST_F(HostRequests, SaveDocumentUsesItsOwnHolder)
{
    const char fileName[] = "C:\\work\\vorn.lib";
    PropertyValueList params{0, nullptr};
    PropertyValueList* opened = nullptr;
    PropertyValueList* saved = nullptr;
    // Fills the open holder first, so that the save below would show if it replaced or freed that
    // list.
    fakeHost.answer.returnList = fakeHost.propertyList({{1, "open"}});
    openDocument(fileName, &params, &opened);

    fakeHost.answer.reply = 61;
    fakeHost.answer.returnList = fakeHost.propertyList({{2, "save"}, {3, nullptr}});
    EXPECT_EQ(61, saveDocument(60, fileName, &params, &saved));
    const SeenRequest& seen =
        expectRequest(OP_SAVE_DOCUMENT, {60, word(fileName), word(&params), SLOT, SLOT});
    EXPECT_EQ(0, seen.returnListBefore);
    fakeHost.reclaim();
    // With a holder for each operation, a caller can keep the list from opening while it saves.
    ASSERT_EQ(&saveReturnList, saved);
    EXPECT_EQ(2, saved->len);
    EXPECT_EQ(1, opened->len) << "the open holder is left alone";
    EXPECT_STREQ("open", (const char*)opened->val[0].value.payload[0]);

    // With a failure and no list, the variable still gets the address of the save holder.
    fakeHost.answer.returnList = nullptr;
    fakeHost.answer.errorSlot = 2;
    saveDocument(60, fileName, &params, &saved);
    EXPECT_EQ(2, lastHostError);
    EXPECT_EQ(&saveReturnList, saved);
}

TEST_F(HostRequests, AHolderNotReleasedThroughItsVariableIsNotLost)
{
    // Two callers, each with its own variable: the second call replaces the
    // holder; the first copy is released, not leaked (LeakSanitizer checks).
    PropertyValueList* first = nullptr;
    // Both variables end up with the same address, so after the second call first shows the new
    // list too. A caller that needs the old entries has to copy them before the next open.
    PropertyValueList* second = nullptr;
    fakeHost.answer.returnList = fakeHost.propertyList({{1, "one"}, {2, "two"}});
    openDocument("a.doc", nullptr, &first);
    fakeHost.answer.returnList = fakeHost.propertyList({{3, "three"}});
    openDocument("b.doc", nullptr, &second);
    fakeHost.reclaim();
    EXPECT_EQ(first, second);
    ASSERT_EQ(1, second->len);
    EXPECT_STREQ("three", (const char*)second->val[0].value.payload[0]);

    // A caller with no variable at all still gets its copy kept in the holder.
    fakeHost.answer.returnList = fakeHost.propertyList({{4, "four"}});
    // The copy is made all the same and stays in the holder until the next open or, as here, until
    // TearDown() frees it.
    openDocument("c.doc", nullptr, nullptr);
    fakeHost.reclaim();
    ASSERT_EQ(1, openReturnList.len);
    EXPECT_EQ(4, openReturnList.val[0].code);
}

}  // namespace
