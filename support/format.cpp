/* The formatting engine behind formatString, formatStringBounded and
** printFormatted.
**
** The engine scans the format itself and hands each conversion, with its one
** argument, to the C library's snprintf.  Because it knows where each
** conversion begins and ends, printFormatted can send plain text and each
** converted value as separate pieces, cut long pieces for the console and
** size a block for a long string.
**
** Arguments: each '*' of a spec takes an int, then the spec's letter takes
** one argument of the type in takeArgument, whatever else the spec holds.
** This holds also for a spec that is written out as literal text (below), so
** the conversions after it still get their own arguments.
**
** What is handed to snprintf is made safe first (cleanSpec): at most 255
** characters after the '*' are expanded; flags, a width and a precision of at
** most maxFieldNumber, and the letter.  Length modifiers are dropped, since
** the argument is an int or a double whatever they say (and "%ls" would read
** a string as wide characters).  A spec that is not of that form, or that
** does not fit its buffer, is written out as it stands in the format, and a
** format that ends inside a spec ends with that text as plain text.
**
** No state.
*/
#include "support/format.h"

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "support/memory.h"
#include "support/strings.h"

/* A conversion spec ends at the first of these after its '%'. */
static const char conversionLetters[] = "dioxXucsfeEgGp%";

/* A spec is held in 256 bytes: at most 255 characters, after each '*' is
** replaced by its argument, and the terminator. */
enum { specBufferSize = 256 };

/* printFormatted's value buffer: a value of up to 255 characters and its
** terminator.  A %s estimated at 255 characters or more, or any value that
** turns out longer, gets a heap block of its own size instead. */
enum { valueBufferSize = 256 };

/* A console piece: at most 255 characters and the terminator, sent in one
** window message. */
enum { consolePieceSize = 256 };

/* The widest field and the longest precision handed to snprintf.  No buffer
** of the module is larger than 1024 bytes, so a larger one can only be a
** mistake; refusing it keeps every value, and any block it needs, small. */
enum { maxFieldNumber = 1024 };

/* The position of the next unread variable argument. */
struct ArgumentCursor {
    va_list args;
};

/* The one argument a conversion letter takes. */
union FormatValue {
    int         integer;   /* d i o u x X c */
    double      real;      /* e E f g G */
    const char* string;    /* s; NULL formats as the empty string */
    void*       pointer;   /* p */
};

/* Where the engine's output goes.  With a destination (formatString,
** formatStringBounded) the text is written there, cut at size - 1
** characters; without one (printFormatted) each run of plain text and each
** value goes out as a piece through emitText. */
struct FormatOutput {
    char*        destination;   /* NULL: emit pieces */
    int          size;          /* bytes of destination, terminator included */
    int          length;        /* buffer: characters of the whole result; pieces: total reported */
    FileChannel* channel;       /* pieces: the channel, or NULL for the console */
    int          stopped;       /* pieces: a heap block was refused, the rest is dropped */
};

/* a + b, held at INT_MAX instead of overflowing. */
static int addLength(int a, int b)
{
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    return a + b;
}

/* Sends length characters of text to the channel, or to the console when the
** channel is NULL, and gives what that output reported: for a channel the
** count that writeChannel gave (length, or 0 when the write failed), for the
** console the length (sent or dropped).  The console takes pieces of at most
** 255 characters, each copied with a terminator.  An empty text sends
** nothing. */
static int emitText(const char* text, int length, FileChannel* channel)
{
    if (length <= 0) return 0;
    if (channel != nullptr) return writeChannel(text, 1, length, channel);
    char piece[consolePieceSize];   /* 255 characters and the terminator */
    for (int done = 0; done < length;) {
        int n = length - done;
        if (n > consolePieceSize - 1) n = consolePieceSize - 1;
        memcpy(piece, text + done, (size_t)n);
        piece[n] = 0;
        consoleWrite(piece);
        done += n;
    }
    return length;
}

/* Adds plain text to the output. */
static void appendText(FormatOutput* out, const char* text, int length)
{
    if (length <= 0) return;
    if (out->destination == nullptr) {
        out->length = addLength(out->length, emitText(text, length, out->channel));
        return;
    }
    int room = out->size - 1 - out->length;   /* characters that still fit */
    if (room > 0) memcpy(out->destination + out->length, text, (size_t)(length < room ? length : room));
    out->length = addLength(out->length, length);
}

/* Copies the spec (length characters from its '%' to its letter) into spec,
** each '*' replaced by the next argument, an int, in decimal with a minus
** sign when negative.  Every '*' takes its argument even when the result does
** not fit.  Gives the expanded length, or -1 when it would be longer than 255
** characters. */
static int expandStarArguments(char* spec, const char* source, int length, ArgumentCursor* cursor)
{
    int used = 0;   /* characters in spec */
    int fits = 1;
    for (int i = 0; i < length; i++) {
        if (source[i] != '*') {
            if (used < specBufferSize - 1) spec[used++] = source[i];
            else fits = 0;
            continue;
        }
        char digits[12];   /* "-2147483648": 11 characters and the terminator */
        int n = snprintf(digits, sizeof digits, "%d", va_arg(cursor->args, int));
        if (n > 0 && used + n <= specBufferSize - 1) {
            memcpy(spec + used, digits, (size_t)n);
            used += n;
        } else {
            fits = 0;
        }
    }
    spec[used] = 0;
    return fits ? used : -1;
}

/* Takes the argument that the letter calls for. */
static FormatValue takeArgument(int letter, ArgumentCursor* cursor)
{
    FormatValue value;
    value.pointer = nullptr;
    switch (letter) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
        value.integer = va_arg(cursor->args, int);
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        value.real = va_arg(cursor->args, double);
        break;
    case 's':
        value.string = va_arg(cursor->args, const char*);
        break;
    case 'p':
        value.pointer = va_arg(cursor->args, void*);
        break;
    default:   /* '%' takes nothing */
        break;
    }
    return value;
}

/* Reads a run of digits at *at as a number of at most maxFieldNumber,
** copying it to *to.  Gives 0 when the number is larger. */
static int copyFieldNumber(const char** at, char** to)
{
    int number = 0;
    for (; **at >= '0' && **at <= '9'; (*at)++) {
        number = number * 10 + (**at - '0');
        if (number > maxFieldNumber) return 0;
        *(*to)++ = **at;
    }
    return 1;
}

/* Checks that spec (expanded, ending in its letter) is one conversion that
** snprintf can take with the argument the letter calls for, and writes the
** form to hand over into clean (as large as spec): '%', flags, width,
** precision and the letter.  Length modifiers are dropped; a negative
** precision (from a '*') is dropped too, which is what C does with a
** negative precision argument.  Gives 0 for any other spec. */
static int cleanSpec(char* clean, const char* spec)
{
    const char* at = spec + 1;
    char* to = clean;
    *to++ = '%';
    while (*at != 0 && strchr("-+ #0", *at) != nullptr) *to++ = *at++;
    if (!copyFieldNumber(&at, &to)) return 0;
    if (*at == '.') {
        at++;
        if (*at == '-') {
            at++;
            if (*at < '0' || *at > '9') return 0;
            while (*at >= '0' && *at <= '9') at++;
        } else {
            *to++ = '.';
            if (!copyFieldNumber(&at, &to)) return 0;
        }
    }
    while (*at != 0 && strchr("hlLqjzt", *at) != nullptr) at++;
    if (*at == 0 || strchr(conversionLetters, *at) == nullptr || at[1] != 0) return 0;
    *to++ = *at;
    *to = 0;
    return 1;
}

/* Formats one value with a clean spec into output (size bytes; NULL with
** size 0 only measures).  Gives what snprintf gives: the length of the whole
** value, even when it was cut to size - 1 characters, or a negative number
** when the C library refused it. */
static int formatOneValue(char* output, int size, const char* spec, const FormatValue* value)
{
    int letter = spec[strlen(spec) - 1];
    switch (letter) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
        return snprintf(output, (size_t)size, spec, value->integer);
    case 'e': case 'E': case 'f': case 'g': case 'G':
        return snprintf(output, (size_t)size, spec, value->real);
    case 's':
        return snprintf(output, (size_t)size, spec, value->string ? value->string : "");
    case 'p':
        return snprintf(output, (size_t)size, spec, value->pointer);
    default:   /* '%' */
        if (size > 1) output[0] = '%';
        if (size > 0) output[size > 1 ? 1 : 0] = 0;
        return 1;
    }
}

/* An upper bound for the length of a %s conversion of string with this spec,
** read from the digits of the spec: the larger of the width and the string's
** length (cut to the precision).  A width that stands after a letter, or
** after a '0' flag and another flag, is not seen; the caller makes up for
** that by measuring what snprintf gives. */
static int estimateStringSize(const char* spec, const char* string)
{
    int length = stringLength(string);
    int width = length;
    const char* at = spec;
    int readPrecision = 0;
    while (*at != 0) {
        if (*at >= '0' && *at <= '9') {
            width = 0;
            for (; *at >= '0' && *at <= '9'; at++)
                width = width > INT_MAX / 10 ? INT_MAX : width * 10 + (*at - '0');
            readPrecision = (*at == '.');
            break;
        }
        if ((*at >= 'A' && *at <= 'Z') || (*at >= 'a' && *at <= 'z')) break;
        at++;
        if (*at == '.') {
            readPrecision = 1;
            break;
        }
    }
    if (readPrecision && at[1] >= '0' && at[1] <= '9') {
        int precision = 0;
        for (at++; *at >= '0' && *at <= '9'; at++)
            precision = precision > INT_MAX / 10 ? INT_MAX : precision * 10 + (*at - '0');
        if (precision > 0 && precision < length) length = precision;
    }
    return width > length ? width : length;
}

/* Formats one value into the destination at its current end, cut to what
** fits; the length counts the whole value.  Gives 0 when snprintf refused
** it. */
static int appendValue(FormatOutput* out, const char* spec, const FormatValue* value)
{
    int room = out->size - out->length;   /* bytes left, terminator included */
    int n = room > 1 ? formatOneValue(out->destination + out->length, room, spec, value)
                     : formatOneValue(nullptr, 0, spec, value);
    if (n < 0) return 0;
    out->length = addLength(out->length, n);
    return 1;
}

/* Formats one value into the value buffer, or a heap block for a long %s, and
** emits it as one piece.  A value that turns out longer than the buffer chosen
** for it is formatted again into a block of its exact size, so no value is
** cut.  A refused block stops the output.  Gives 0 when snprintf refused the
** value. */
static int emitValue(FormatOutput* out, const char* spec, const FormatValue* value)
{
    char valueBuffer[valueBufferSize];   /* 255 characters and the terminator */
    char* output = valueBuffer;
    int size = valueBufferSize;
    char* block = nullptr;
    if (spec[strlen(spec) - 1] == 's') {
        int estimate = estimateStringSize(spec, value->string);
        if (estimate + 1 > valueBufferSize - 1) {
            block = estimate < INT_MAX ? (char*)allocate(estimate + 1, 0) : nullptr;
            if (block == nullptr) {
                out->stopped = 1;
                return 1;
            }
            output = block;
            size = estimate + 1;
        }
    }
    int n = formatOneValue(output, size, spec, value);
    if (n >= size) {
        release(block);
        block = n < INT_MAX ? (char*)allocate(n + 1, 0) : nullptr;
        if (block == nullptr) {
            out->stopped = 1;
            return 1;
        }
        output = block;
        n = formatOneValue(block, n + 1, spec, value);
    }
    if (n >= 0) out->length = addLength(out->length, emitText(output, n, out->channel));
    release(block);
    return n >= 0;
}

/* One conversion: the spec is the length characters from its '%' to its
** letter in the format.  The arguments its '*' and its letter call for are
** always taken; a spec that cannot safely go to snprintf is written out as it
** stands in the format. */
static void formatConversion(FormatOutput* out, const char* source, int length, ArgumentCursor* cursor)
{
    char spec[specBufferSize];    /* the spec with '*' expanded */
    char clean[specBufferSize];   /* what snprintf gets; never longer than spec */
    int expanded = expandStarArguments(spec, source, length, cursor);
    FormatValue value = takeArgument(source[length - 1], cursor);
    int done = 0;
    if (expanded > 0 && cleanSpec(clean, spec)) {
        if (out->destination != nullptr) done = appendValue(out, clean, &value);
        else done = emitValue(out, clean, &value);
    }
    if (!done) appendText(out, source, length);
}

/* The engine: walks the format, sends each run of plain text and each
** conversion to the output.  A NULL format is the empty string. */
static void formatInto(FormatOutput* out, const char* format, ArgumentCursor* cursor)
{
    const char* at = format ? format : "";
    const char* run = at;   /* start of the current run of plain text */
    while (*at != 0) {
        if (*at != '%') {
            at++;
            continue;
        }
        appendText(out, run, (int)(at - run));
        const char* letter = at + 1;
        while (*letter != 0 && strchr(conversionLetters, *letter) == nullptr) letter++;
        if (*letter == 0) {   /* the format ends inside a spec: plain text */
            run = at;
            at = letter;
            break;
        }
        formatConversion(out, at, (int)(letter - at) + 1, cursor);
        if (out->stopped) return;
        at = run = letter + 1;
    }
    appendText(out, run, (int)(at - run));
}

/* Writes the result of the format into destination, cut at size - 1
** characters, and always writes the terminator when size >= 1.  Gives the
** length the whole result would have had.  NULL destination or size < 1:
** nothing is written. */
static int formatIntoBuffer(char* destination, int size, const char* format, ArgumentCursor* cursor)
{
    char nowhere[1];   /* stands in for a missing destination: only the terminator goes there */
    if (destination == nullptr || size < 1) {
        destination = nowhere;
        size = 1;
    }
    FormatOutput out = {destination, size, 0, nullptr, 0};
    formatInto(&out, format, cursor);
    destination[out.length < size - 1 ? out.length : size - 1] = 0;
    return out.length;
}

/* Unbounded: the caller's buffer must hold the whole result.  Gives the
** characters written, not counting the terminator. */
int formatString(char* destination, const char* format, ...)
{
    ArgumentCursor cursor;
    va_start(cursor.args, format);
    int length = formatIntoBuffer(destination, INT_MAX, format, &cursor);
    va_end(cursor.args);
    return length;
}

/* Never writes more than size bytes; a result >= size means the text was
** cut. */
int formatStringBounded(char* destination, int size, const char* format, ...)
{
    ArgumentCursor cursor;
    va_start(cursor.args, format);
    int length = formatIntoBuffer(destination, size, format, &cursor);
    va_end(cursor.args);
    return length;
}

/* Gives the sum of what the pieces reported: their lengths on the console
** (also when there is none), writeChannel's counts on a channel.  When the
** block for a long value cannot be had, the rest of the format is dropped and
** the total so far is given. */
int printFormatted(FileChannel* channel, const char* format, ...)
{
    FormatOutput out = {nullptr, 0, 0, channel, 0};
    ArgumentCursor cursor;
    va_start(cursor.args, format);
    formatInto(&out, format, &cursor);
    va_end(cursor.args);
    return out.length;
}
