// Parameterised tests name their cases after the case's description: its
// words run together, each begun with a capital ("answered yes" becomes
// AnsweredYes), every character other than a letter or a digit left out,
// as GoogleTest takes only those in a name.
#ifndef TESSIVAR_TESTS_CASE_NAMES_H
#define TESSIVAR_TESTS_CASE_NAMES_H

#include <ctype.h>

#include <string>

#include <gtest/gtest.h>

inline std::string caseName(const std::string& what)
{
    std::string name;
    bool wordStart = true;
    for (char c : what) {
        if (!isalnum((unsigned char)c)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? (char)toupper((unsigned char)c) : c;
        wordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}

// For INSTANTIATE_TEST_SUITE_P: a case table whose rows have `what`.
struct CaseNameOfWhat {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return caseName(info.param.what);
    }
};

#endif
