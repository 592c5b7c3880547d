/* Splitting one command line into its command word and arguments. */
#ifndef TESSIVAR_HOSTSIM_CLI_LINE_WORDS_H
#define TESSIVAR_HOSTSIM_CLI_LINE_WORDS_H

#include <string>
#include <vector>

/* A line as typed: the command word, the rest of the line as written
** (trimmed), and the rest cut into words.  A word in double quotes may hold
** spaces; inside it \" and \\ stand for " and \. */
struct CommandLine {
    std::string name;
    std::string rest;
    std::vector<std::string> words;
};

/* False and a message for an unterminated quote.  A blank line or a comment
** (first non-blank character '#') gives an empty name. */
bool parseCommandLine(const std::string& line, CommandLine* out, std::string* error);

/* The rest of the line as one text: the words joined by single spaces, or
** the one quoted word as it was quoted (so leading blanks can be typed). */
std::string restAsText(const CommandLine& line);

/* Lower-case ASCII copy, for matching names the user types. */
std::string lowerCase(const std::string& text);
bool sameName(const std::string& a, const std::string& b);   /* ignoring ASCII case */

/* A whole decimal number, maybe negative, that fits the host's 32 bits;
** false for anything else. */
bool parseNumber(const std::string& text, long* value);
/* A whole decimal number that does not fit 32 bits (the host would take
** 4294967298 as 2), and the one-line error that refuses it. */
bool numberOutOfRange(const std::string& text);
std::string outOfRangeError(const std::string& text);

#endif
