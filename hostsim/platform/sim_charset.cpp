/* The host's character set, Mac OS Roman, and UTF-8. */
#include "hostsim/platform/sim_charset.h"

#include <stdio.h>

namespace {

/* Bytes 0x80-0xFF: the published Unicode mapping of Mac OS Roman (0xDB the
** euro sign, 0xF0 a private-use character, U+F8FF). */
const uint16_t upperHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  /* 80 */
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  /* 88 */
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  /* 90 */
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  /* 98 */
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  /* A0 */
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  /* A8 */
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  /* B0 */
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  /* B8 */
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  /* C0 */
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  /* C8 */
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  /* D0 */
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  /* D8 */
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  /* E0 */
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  /* E8 */
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  /* F0 */
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  /* F8 */
};

}  // namespace

uint32_t simHostCharacter(unsigned char byte)
{
    return byte < 0x80 ? byte : upperHalf[byte - 0x80];
}

int simHostByte(uint32_t character)
{
    if (character < 0x80) return (int)character;
    for (int i = 0; i < 128; i++)
        if (upperHalf[i] == character) return 0x80 + i;
    return -1;
}

bool simDecodeUtf8(const char* text, size_t size, uint32_t* character, size_t* length)
{
    if (size == 0) return false;
    unsigned char lead = (unsigned char)text[0];
    size_t count;
    uint32_t value, least;
    if (lead < 0x80) {
        *character = lead;
        *length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) count = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) count = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) count = 4, value = lead & 0x07, least = 0x10000;
    else return false;
    if (size < count) return false;
    for (size_t i = 1; i < count; i++) {
        unsigned char next = (unsigned char)text[i];
        if ((next & 0xC0) != 0x80) return false;
        value = value << 6 | (next & 0x3F);
    }
    /* Overlong forms, surrogates and values past U+10FFFF are not UTF-8. */
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    *character = value;
    *length = count;
    return true;
}

void simAppendUtf8(std::string* out, uint32_t character)
{
    if (character < 0x80) {
        *out += (char)character;
    } else if (character < 0x800) {
        *out += (char)(0xC0 | character >> 6);
        *out += (char)(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        *out += (char)(0xE0 | character >> 12);
        *out += (char)(0x80 | (character >> 6 & 0x3F));
        *out += (char)(0x80 | (character & 0x3F));
    } else {
        *out += (char)(0xF0 | character >> 18);
        *out += (char)(0x80 | (character >> 12 & 0x3F));
        *out += (char)(0x80 | (character >> 6 & 0x3F));
        *out += (char)(0x80 | (character & 0x3F));
    }
}

std::string simHostToUtf8(const std::string& host)
{
    std::string utf8;
    utf8.reserve(host.size());
    for (unsigned char byte : host) simAppendUtf8(&utf8, simHostCharacter(byte));
    return utf8;
}

bool simHostFromUtf8(const std::string& utf8, std::string* host, SimCharsetProblem* problem)
{
    std::string text;
    text.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        uint32_t character = 0;
        size_t length = 0;
        int byte = -1;
        if (simDecodeUtf8(utf8.data() + at, utf8.size() - at, &character, &length))
            byte = simHostByte(character);
        else
            character = 0;
        if (byte < 0) {
            if (problem != nullptr) *problem = SimCharsetProblem{at, character};
            return false;
        }
        text += (char)byte;
        at += length;
    }
    *host = std::move(text);
    return true;
}

std::string simCharsetProblemText(const SimCharsetProblem& problem)
{
    if (problem.character == 0) return "the bytes are not UTF-8";
    char code[16];
    snprintf(code, sizeof code, "U+%04X", (unsigned)problem.character);
    return std::string(code) + " is not in the host's character set (Mac OS Roman)";
}
