/* The host's 8-bit character set, Mac OS Roman: every text that crosses the
** request boundary is in it (one byte a character, the module's case fold
** table pairs its capitals and small letters).  The simulated machine uses it
** for its Windows file names too.  Outside the host, text is UTF-8: the XML
** files, the sandbox's file names, the terminal (through cli/terminal_text).
** Bytes 0x00-0x7F are ASCII; every byte stands for a character, so text
** always converts to UTF-8, while UTF-8 holds characters the set lacks. */
#ifndef TESSIVAR_HOSTSIM_SIM_CHARSET_H
#define TESSIVAR_HOSTSIM_SIM_CHARSET_H

#include <stddef.h>
#include <stdint.h>

#include <string>

/* The Unicode character of a byte of the host's set. */
uint32_t simHostCharacter(unsigned char byte);

/* The byte for a Unicode character, or -1 when the host's set lacks it. */
int simHostByte(uint32_t character);

/* The host's text as UTF-8. */
std::string simHostToUtf8(const std::string& host);

/* Where UTF-8 text cannot become the host's: the byte offset of the first
** character that cannot, and that character (0 for bytes that are not
** UTF-8 at all). */
struct SimCharsetProblem {
    size_t   offset;
    uint32_t character;
};

/* UTF-8 text in the host's set.  False, host unchanged and the problem
** filled (when not null), for a character the set lacks or bytes that are
** not UTF-8: such text is refused, never changed. */
bool simHostFromUtf8(const std::string& utf8, std::string* host, SimCharsetProblem* problem);

/* The problem in words, ASCII only: "U+263A is not in the host's character
** set (Mac OS Roman)", or "the bytes are not UTF-8". */
std::string simCharsetProblemText(const SimCharsetProblem& problem);

/* The character at the front of UTF-8 text: its value and length in bytes,
** or false for bytes that do not begin a whole UTF-8 character. */
bool simDecodeUtf8(const char* text, size_t size, uint32_t* character, size_t* length);
/* Appends a Unicode character as UTF-8. */
void simAppendUtf8(std::string* out, uint32_t character);

#endif
