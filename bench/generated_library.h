// A generated expression library for the benchmarks, in the simulated host's
// document format: the blank template, then the expressions in byte order.
#ifndef TESSIVAR_BENCH_GENERATED_LIBRARY_H
#define TESSIVAR_BENCH_GENERATED_LIBRARY_H

#include <stdio.h>

#include <string>

// Expression i is named by five letters that count up in base 26, then
// " expression " and its number: the names are in byte order (the letters
// decide), their lengths vary with the number's digits, and their first
// letters run from a to c over 1,000,000 of them.
inline std::string generatedExpressionName(int i)
{
    char letters[6] = {0};
    for (int place = 4, rest = i; place >= 0; place--, rest /= 26) letters[place] = (char)('a' + rest % 26);
    return std::string(letters) + " expression " + std::to_string(i);
}

inline std::string generatedLibrary(int expressions)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<document><flow><element def=\"Library\">\n"
                      "<element def=\"Expression\"><element def=\"Name\"/><element def=\"Body\"/></element>\n";
    char line[256];
    for (int i = 0; i < expressions; i++) {
        snprintf(line, sizeof line,
                 "<element def=\"Expression\"><element def=\"Name\">%s</element>"
                 "<element def=\"Body\"><element def=\"Para\">Text of expression %d.</element>"
                 "</element></element>\n",
                 generatedExpressionName(i).c_str(), i);
        xml += line;
    }
    return xml + "</element></flow></document>\n";
}

#endif
