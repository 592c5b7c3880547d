/* Converting between the host's character set and the terminal's. */
#include "hostsim/cli/terminal_text.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "hostsim/platform/sim_charset.h"

namespace {

/* The terminal's encoding; owner: useTerminalLocale.  utf8 false: codeset
** names it for iconv. */
struct TerminalEncoding {
    bool        utf8;
    std::string codeset;
};

TerminalEncoding terminal{true, "UTF-8"};

bool isUtf8Name(const char* codeset)
{
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

/* The whole text through iconv; false for a character the target lacks or
** bytes the source does not hold. */
bool convert(const std::string& to, const std::string& from, const std::string& in, std::string* out)
{
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == (iconv_t)-1) return false;
    std::string result;
    char* source = const_cast<char*>(in.data());
    size_t left = in.size();
    bool whole = true;
    while (left > 0) {
        char buffer[256];
        char* target = buffer;
        size_t room = sizeof buffer;
        size_t done = iconv(converter, &source, &left, &target, &room);
        result.append(buffer, (size_t)(target - buffer));
        if (done == (size_t)-1 && errno != E2BIG) {
            whole = false;
            break;
        }
    }
    iconv_close(converter);
    if (whole) *out = std::move(result);
    return whole;
}

/* A letter and a combining accent after it, and the one character that
** is both: the accented Latin letters, as a keyboard or an editor may send
** them decomposed (e then U+0301 for é). */
const struct {
    uint32_t mark;
    char     bases[16];
    uint32_t composed[16];
} accentedLetters[] = {
    {0x300, "AEIOUaeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},
    {0x301, "AEIOUYaeiouy", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD}},
    {0x302, "AEIOUaeiou", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},
    {0x303, "ANOano", {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5}},
    {0x308, "AEIOUYaeiouy", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0x178, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF}},
    {0x30A, "Aa", {0xC5, 0xE5}},
    {0x327, "Cc", {0xC7, 0xE7}},
};

/* The character a letter and the accent after it make, 0 for none. */
uint32_t composedLetter(uint32_t base, uint32_t mark)
{
    for (const auto& accent : accentedLetters) {
        if (accent.mark != mark || base > 0x7F) continue;
        for (size_t i = 0; accent.bases[i] != 0; i++)
            if ((uint32_t)(unsigned char)accent.bases[i] == base) return accent.composed[i];
    }
    return 0;
}

/* The text with every letter-and-accent pair the table knows composed
** into one character, as Unicode's composed form (NFC) has them; the rest
** as it was.  Bytes that are not UTF-8 are left for the conversion to
** name. */
std::string composeAccents(const std::string& utf8)
{
    std::string out;
    uint32_t last = 0;        /* the character last appended, 0 after anything else */
    size_t lastAt = 0;        /* where it begins in out */
    for (size_t at = 0; at < utf8.size();) {
        uint32_t character = 0;
        size_t length = 1;
        if (!simDecodeUtf8(utf8.data() + at, utf8.size() - at, &character, &length)) {
            out += utf8[at++];
            last = 0;
            continue;
        }
        uint32_t composed = last != 0 ? composedLetter(last, character) : 0;
        if (composed != 0) {
            out.resize(lastAt);
            simAppendUtf8(&out, composed);
            last = 0;
        } else {
            lastAt = out.size();
            out.append(utf8, at, length);
            last = character;
        }
        at += length;
    }
    return out;
}

/* UTF-8 text in the host's set; the problem names the character. */
bool utf8ToHost(const std::string& typed, std::string* host, std::string* problem)
{
    std::string utf8 = composeAccents(typed);
    SimCharsetProblem found{0, 0};
    if (simHostFromUtf8(utf8, host, &found)) return true;
    if (found.character == 0) {
        *problem = "the line holds bytes that are not UTF-8";
        return false;
    }
    std::string character;
    simAppendUtf8(&character, found.character);
    *problem = "\"" + character + "\": " + simCharsetProblemText(found);
    return false;
}

}  // namespace

void useTerminalLocale(void)
{
    const char* chosen = setlocale(LC_CTYPE, "");
    const char* codeset = chosen != nullptr ? nl_langinfo(CODESET) : "ANSI_X3.4-1968";
    terminal = TerminalEncoding{true, "UTF-8"};
    if (isUtf8Name(codeset)) return;
    if (chosen == nullptr || strcmp(codeset, "ANSI_X3.4-1968") == 0 || strcasecmp(codeset, "ASCII") == 0) {
        /* No locale named: terminals are UTF-8 nowadays; the line editor
        ** reads it once the C library's character type says so. */
        setlocale(LC_CTYPE, "C.UTF-8");
        return;
    }
    std::string probe;
    if (convert(codeset, "UTF-8", "a", &probe)) terminal = TerminalEncoding{false, codeset};
}

std::string utf8ToTerminal(const std::string& utf8)
{
    std::string out;
    if (terminal.utf8 || convert(terminal.codeset, "UTF-8", utf8, &out)) return terminal.utf8 ? utf8 : out;
    /* Character by character, to show the ones the terminal lacks. */
    out.clear();
    for (size_t at = 0; at < utf8.size();) {
        uint32_t character = 0;
        size_t length = 1;
        std::string piece;
        if (!simDecodeUtf8(utf8.data() + at, utf8.size() - at, &character, &length)) {
            character = (unsigned char)utf8[at];
            length = 1;
        } else if (convert(terminal.codeset, "UTF-8", utf8.substr(at, length), &piece)) {
            out += piece;
            at += length;
            continue;
        }
        char code[16];
        snprintf(code, sizeof code, "<U+%04X>", (unsigned)character);
        out += code;
        at += length;
    }
    return out;
}

std::string hostToTerminal(const std::string& host)
{
    return utf8ToTerminal(simHostToUtf8(host));
}

bool fileLineToHost(const std::string& utf8, std::string* host, std::string* problem)
{
    return utf8ToHost(utf8, host, problem);
}

bool terminalLineToHost(const std::string& typed, std::string* host, std::string* problem)
{
    if (terminal.utf8) return utf8ToHost(typed, host, problem);
    std::string utf8;
    if (!convert("UTF-8", terminal.codeset, typed, &utf8)) {
        *problem = "the line holds bytes that are not " + terminal.codeset + ", the terminal's encoding";
        return false;
    }
    return utf8ToHost(utf8, host, problem);
}
