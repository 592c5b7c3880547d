// What the tests that keep the user's expressions look at: the saved file's
// expressions, the questions and notices the user saw, and the library's
// invariants at the end.
#ifndef TESSIVAR_TESTS_KEEPING_FIXTURE_H
#define TESSIVAR_TESTS_KEEPING_FIXTURE_H

#include <string>
#include <vector>

#include "tests/edit_window_fixture.h"
#include "tests/library_invariants.h"

struct KeepingTest : EditTest {
    // The saved file's expressions: name and body text, in order.
    static std::vector<std::string> savedExpressions()
    {
        std::vector<std::string> list;
        std::string error;
        int32_t scratch = simOpenDocumentXml(readFile(savedLibraryPath), "C:\\Check\\saved.lib", &error);
        if (scratch == 0) return list;
        for (int32_t expression : ::libraryExpressions(scratch))
            list.push_back(expressionNameOf(expression) + ": " + expressionBodyOf(expression));
        simCloseDocument(scratch);
        return list;
    }

    // The texts of the questions (or of the notices) shown since an alert count.
    static std::vector<std::string> alertTextsSince(size_t from, bool questions)
    {
        std::vector<std::string> texts;
        for (const SimAlert& shown : alertsSince(from))
            if ((shown.type != ALERT_NOTICE) == questions) texts.push_back(shown.text);
        return texts;
    }
    static std::vector<std::string> questionsSince(size_t from) { return alertTextsSince(from, true); }
    static std::vector<std::string> noticesSince(size_t from) { return alertTextsSince(from, false); }

    // The user types text into a document, after the first occurrence of
    // `after`.
    static void typeAfter(int32_t doc, const std::string& after, const std::string& text)
    {
        ASSERT_TRUE(simPlaceInsertionPoint(doc, after, true));
        int32_t begin = 0, end = 0, placed = 0;
        ASSERT_TRUE(simSelectionOffsets(simDocument(doc), &begin, &end));
        ASSERT_EQ(SIM_OK, simInsertText(simDocument(doc), begin, text, &placed));
    }

    // The user overtypes the first occurrence of a text.
    static void retype(int32_t doc, const std::string& text, const std::string& with)
    {
        ASSERT_TRUE(simSelectText(doc, text));
        int32_t begin = 0, end = 0, placed = 0;
        ASSERT_TRUE(simSelectionOffsets(simDocument(doc), &begin, &end));
        ASSERT_EQ(SIM_OK, simDeleteRange(simDocument(doc), begin, end));
        ASSERT_EQ(SIM_OK, simInsertText(simDocument(doc), begin, with, &placed));
    }

    void expectNoInvariantBroken()
    {
        checkLibraryInvariants();
        EXPECT_EQ(std::vector<std::string>{}, simSession.invariantFailures);
    }
};

#endif
