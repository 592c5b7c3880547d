// The fuzzed host's input: one byte stream, read front to back as the
// host needs values, for its answers to the module's requests and for the
// user's actions.  Past the end every read gives 0, so an input that runs
// out ends in zero answers.  The seed recorder writes the same stream.
//
// A word is a tag byte and what the tag calls for:
//   0: 0   1: 1   2: -1   3: one byte   4: four bytes, little-endian
//   5: INT32_MIN   6: INT32_MAX   7: the negative of one byte
//   8: command 774 + byte % 4
//   9: notification 5, 11, 42, 43, 44 (byte % 5)
//  10: host function 257, 258, 259, 260, 559, 2314, 3569, 3570 (byte % 8)
//  11: dialog code 301 + byte % 3
//  12: item number byte % 10 - 1 (-1 to 8)
//  13: the byte-th id last handed to the host (0 when none)
//  14 and up: as 4
// A text is a tag byte:
//   0: null   1: ""   2: two length bytes, then the bytes
//   3: 255 bytes   4: 256 bytes   5: 4096 bytes   6: 4096 bytes of 0x80-0xFF
//   7: a text of the palette (byte % its size)   8: one length byte, the bytes
//   9 and up: ""
// A count is a tag byte: 0 to 3 as such, 4: one byte, 5: 255, 6: 256,
// 7: 1000, 8: 20000, 9: two bytes; others 0.
// The answer to a request may begin with the byte CLOSE_LIBRARY_MARK: the
// host closes the library document before it answers, as when the user
// closed it while the module was not looking.  No answer the recorder
// writes begins with that byte.
#ifndef TESSIVAR_FUZZ_HOST_FUZZ_INPUT_H
#define TESSIVAR_FUZZ_HOST_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace hostFuzz {

enum WordTag {
    WORD_ZERO, WORD_ONE, WORD_MINUS_ONE, WORD_BYTE, WORD_INT, WORD_MIN, WORD_MAX,
    WORD_NEGATIVE_BYTE, WORD_COMMAND, WORD_NOTIFICATION, WORD_FUNCTION, WORD_DIALOG,
    WORD_ITEM, WORD_RECENT_ID
};

enum TextTag {
    TEXT_NULL, TEXT_EMPTY, TEXT_BYTES, TEXT_255, TEXT_256, TEXT_LONG, TEXT_LONG_HIGH,
    TEXT_PALETTE, TEXT_SHORT
};

enum CountTag {
    COUNT_BYTE = 4, COUNT_255, COUNT_256, COUNT_1000, COUNT_20000, COUNT_TWO_BYTES
};

const uint8_t CLOSE_LIBRARY_MARK = 0xC1;

/* The user's actions, the first byte of each step. */
enum Action {
    ACTION_COMMAND, ACTION_NOTIFY, ACTION_DIALOG, ACTION_MESSAGE, ACTION_INITIALIZE,
    ACTION_SHUTDOWN, ACTION_STARTUP, ACTION_VERSION, ACTION_KINDS
};

/* The shape of a list the host hands over (a text-item or property-value
** list, a list inside a typed value): a null items block with a count, or
** that many items, each read from the input. */
enum ListShape { LIST_NULL_ITEMS, LIST_ITEMS };

/* The return-list slot of open and save: left null, or a list. */
enum ReturnList { RETURN_NONE, RETURN_LIST };

/* The answer promptString writes into the module's buffer: none, or a text. */
enum PromptAnswer { PROMPT_UNTOUCHED, PROMPT_TEXT };

inline const char* const palette[] = {
    "MSWindows", "X Windows", "Macintosh", "C:\\Host", "C:\\Home", "Tessivar",
    "Alpha",     "Beta",      "Apple",     "a",       "Exp: ",    "C:\\Host\\fminit\\editor.tpl",
};
inline const size_t paletteSize = sizeof palette / sizeof palette[0];

/* The texts of tags 3 to 6. */
inline std::string generatedText(int tag)
{
    std::string text;
    switch (tag) {
    case TEXT_255: text.assign(255, 'n'); break;
    case TEXT_256: text.assign(256, 'm'); break;
    case TEXT_LONG:
        for (int i = 0; i < 4096; i++) text.push_back((char)('a' + i % 26));
        break;
    case TEXT_LONG_HIGH:
        for (int i = 0; i < 4096; i++) text.push_back((char)(0x80 + i % 128));
        break;
    default: break;
    }
    return text;
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool exhausted() const { return at_ >= size_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    /* Takes the next byte when it is value. */
    bool take(uint8_t value)
    {
        if (at_ >= size_ || data_[at_] != value) return false;
        at_++;
        return true;
    }

    int32_t int32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; i++) value |= (uint32_t)byte() << (8 * i);
        return (int32_t)value;
    }

    uint16_t uint16()
    {
        uint16_t low = byte();
        return (uint16_t)(low | (uint16_t)byte() << 8);
    }

    /* recentIds: the ids the module last handed the host, newest first. */
    int32_t word(const int32_t* recentIds, int recentCount)
    {
        static const int32_t notifications[] = {5, 11, 42, 43, 44};
        static const int32_t functions[] = {257, 258, 259, 260, 559, 2314, 3569, 3570};
        uint8_t tag = byte();
        switch (tag) {
        case WORD_ZERO: return 0;
        case WORD_ONE: return 1;
        case WORD_MINUS_ONE: return -1;
        case WORD_BYTE: return byte();
        case WORD_MIN: return INT32_MIN;
        case WORD_MAX: return INT32_MAX;
        case WORD_NEGATIVE_BYTE: return -(int32_t)byte();
        case WORD_COMMAND: return 774 + byte() % 4;
        case WORD_NOTIFICATION: return notifications[byte() % 5];
        case WORD_FUNCTION: return functions[byte() % 8];
        case WORD_DIALOG: return 301 + byte() % 3;
        case WORD_ITEM: return byte() % 10 - 1;
        case WORD_RECENT_ID: {
            uint8_t which = byte();
            return recentCount > 0 ? recentIds[which % recentCount] : 0;
        }
        default: return int32();
        }
    }

    /* false for a null text. */
    bool text(std::string* out)
    {
        out->clear();
        uint8_t tag = byte();
        switch (tag) {
        case TEXT_NULL: return false;
        case TEXT_BYTES: {
            uint16_t length = uint16();
            for (uint16_t i = 0; i < length && !exhausted(); i++) out->push_back((char)byte());
            return true;
        }
        case TEXT_SHORT: {
            uint8_t length = byte();
            for (uint8_t i = 0; i < length && !exhausted(); i++) out->push_back((char)byte());
            return true;
        }
        case TEXT_255: case TEXT_256: case TEXT_LONG: case TEXT_LONG_HIGH:
            *out = generatedText(tag);
            return true;
        case TEXT_PALETTE: out->assign(palette[byte() % paletteSize]); return true;
        default: return true;
        }
    }

    int32_t count()
    {
        uint8_t tag = byte();
        switch (tag) {
        case 0: case 1: case 2: case 3: return tag;
        case COUNT_BYTE: return byte();
        case COUNT_255: return 255;
        case COUNT_256: return 256;
        case COUNT_1000: return 1000;
        case COUNT_20000: return 20000;
        case COUNT_TWO_BYTES: return uint16();
        default: return 0;
        }
    }

private:
    const uint8_t* data_;
    size_t         size_;
    size_t         at_ = 0;
};

/* Writes what a Reader reads, in the plainest form of each value. */
class Writer {
public:
    std::string bytes;

    void byte(uint8_t value) { bytes.push_back((char)value); }

    void int32(int32_t value)
    {
        for (int i = 0; i < 4; i++) byte((uint8_t)((uint32_t)value >> (8 * i)));
    }

    void word(int32_t value)
    {
        if (value == 0) {
            byte(WORD_ZERO);
        } else if (value == 1) {
            byte(WORD_ONE);
        } else if (value == -1) {
            byte(WORD_MINUS_ONE);
        } else if (value > 0 && value < 256) {
            byte(WORD_BYTE);
            byte((uint8_t)value);
        } else {
            byte(WORD_INT);
            int32(value);
        }
    }

    void text(const char* value)
    {
        if (value == nullptr) {
            byte(TEXT_NULL);
            return;
        }
        for (int tag : {TEXT_255, TEXT_256, TEXT_LONG, TEXT_LONG_HIGH})
            if (generatedText(tag) == value) {
                byte((uint8_t)tag);
                return;
            }
        size_t length = std::string(value).size();
        if (length > 0xFFFF) length = 0xFFFF;
        byte(TEXT_BYTES);
        byte((uint8_t)length);
        byte((uint8_t)(length >> 8));
        bytes.append(value, length);
    }

    void count(int32_t value)
    {
        if (value >= 0 && value <= 3) {
            byte((uint8_t)value);
        } else if (value > 3 && value < 256) {
            byte(COUNT_BYTE);
            byte((uint8_t)value);
        } else {
            byte(COUNT_TWO_BYTES);
            byte((uint8_t)value);
            byte((uint8_t)(value >> 8));
        }
    }
};

}  // namespace hostFuzz

#endif
