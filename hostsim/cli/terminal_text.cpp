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

/* UTF-8 text in the host's set; the problem names the character. */
bool utf8ToHost(const std::string& utf8, std::string* host, std::string* problem)
{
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
