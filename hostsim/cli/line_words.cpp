/* Splitting one command line into its command word and arguments. */
#include "hostsim/cli/line_words.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) begin++;
    while (end > begin && blank(text[end - 1])) end--;
    return text.substr(begin, end - begin);
}

/* Cuts text into words; false for a quote that is not closed. */
bool splitWords(const std::string& text, std::vector<std::string>* words)
{
    size_t i = 0;
    while (i < text.size()) {
        if (blank(text[i])) {
            i++;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            i++;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) c = text[i++];
                word += c;
            }
            if (!closed) return false;
        } else {
            while (i < text.size() && !blank(text[i])) word += text[i++];
        }
        words->push_back(word);
    }
    return true;
}

}  // namespace

bool parseCommandLine(const std::string& line, CommandLine* out, std::string* error)
{
    *out = CommandLine{};
    std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return true;
    /* A quote left open anywhere, the command word too ("Quick Insert),
    ** is the mistake to name, not the command it spoiled. */
    std::vector<std::string> all;
    if (!splitWords(text, &all)) {
        *error = "a quote is not closed: " + text;
        return false;
    }
    size_t end = 0;
    if (text[0] == '"') {
        /* A quoted first word is the command, its blanks kept: "Quick
        ** Insert" names the plug-in's command as Quick Insert does. */
        for (end = 1; end < text.size() && text[end] != '"'; end++)
            if (text[end] == '\\' && end + 1 < text.size()) end++;
        end++;
        out->name = all[0];
    } else {
        while (end < text.size() && !blank(text[end])) end++;
        out->name = text.substr(0, end);
    }
    out->rest = trimmed(text.substr(end));
    if (!splitWords(out->rest, &out->words)) {
        *error = "a quote is not closed: " + out->rest;
        return false;
    }
    return true;
}

std::string restAsText(const CommandLine& line)
{
    if (line.words.size() == 1 && !line.rest.empty() && line.rest[0] == '"') return line.words[0];
    std::string text;
    for (size_t i = 0; i < line.words.size(); i++) {
        if (i > 0) text += ' ';
        text += line.words[i];
    }
    return text;
}

std::string lowerCase(const std::string& text)
{
    std::string lower = text;
    /* ASCII only, whatever the locale says of the bytes above. */
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return lower;
}

bool sameName(const std::string& a, const std::string& b)
{
    return lowerCase(a) == lowerCase(b);
}

namespace {

/* A whole decimal number of any size: false for anything else; *fits tells
** whether it is inside the 32-bit range. */
bool readNumber(const std::string& text, long long* value, bool* fits)
{
    if (text.empty() || isspace((unsigned char)text[0])) return false;
    char* end = nullptr;
    errno = 0;
    long long number = strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 0) return false;
    *fits = errno == 0 && number >= INT32_MIN && number <= INT32_MAX;
    *value = number;
    return true;
}

}  // namespace

bool parseNumber(const std::string& text, long* value)
{
    long long number = 0;
    bool fits = false;
    if (!readNumber(text, &number, &fits) || !fits) return false;
    *value = (long)number;
    return true;
}

bool numberOutOfRange(const std::string& text)
{
    long long number = 0;
    bool fits = true;
    return readNumber(text, &number, &fits) && !fits;
}

std::string outOfRangeError(const std::string& text)
{
    return text + " is outside the 32-bit range of the host's numbers (-2147483648 to 2147483647)";
}
