/* Path names: platform paths made absolute, and the device-independent token
** notation decoded into them. */
#include "support/paths.h"

#include <stddef.h>
#include <string.h>

#include "support/memory.h"
#include "support/platform.h"
#include "support/strings.h"

/* Buffer sizes, in bytes with the terminator. */
enum {
    pathBufferSize     = 1024,  /* every working path: 1023 characters */
    nameBufferSize     = 256,   /* one component or volume name: 255 characters */
    platformBufferSize = 260,   /* what the directory calls of the platform are given */
    storedPathSize     = 1021,  /* the text a PathName keeps: 1020 characters */
    pathFlagsMade      = 0x0010 /* bit 4 set, bit 0 clear: every path this module makes */
};

/* ---------------------------------------------------------------------------
** Device-independent paths.
**
** A text of three-character tokens '<' x '>', each followed by argument text
** up to the next unescaped '<':
**   <c>name   component: "name\"                anywhere
**   <v>name   volume:    "name\"                only first
**   <r>       root:      "\", or nothing after a volume (which it uses up);
**                        without a volume only first
**   <h>name   home:      "\name\"               only first
**   <u>       up:        "..\"                  refused once rooted
**   <other>   nothing
** "Only first" means nothing may have been appended yet.  The trailing
** separator of the last token is dropped at the end.
*/

struct Decoder {
    char* out;      /* the caller's 1024-byte destination */
    int   length;   /* characters appended so far, the trailing separator included */
    int   rooted;   /* <r> or <h> seen: <u> is refused from then on */
    int   volume;   /* <v> given and not yet used up by an <r> */
};

/* Appends n characters, or refuses (-1) when the total would pass 1023; the
** destination stays terminated either way. */
static int appendText(Decoder* d, const char* text, int n)
{
    if (d->length + n > pathBufferSize - 1) return -1;
    memcpy(d->out + d->length, text, (size_t)n);
    d->length += n;
    d->out[d->length] = 0;
    return 0;
}

static int appendName(Decoder* d, const char* name)
{
    return appendText(d, name, stringLength(name));
}

/* Reads argument text from p up to the next unescaped '<' or the end, and
** gives the position after it.  A backslash takes the next character
** literally; one at the very end is dropped.  With a name buffer (256 bytes)
** the first 255 characters are kept there and the rest is skipped. */
static const char* readArgument(const char* p, char* name)
{
    int kept = 0;
    while (*p != 0 && *p != '<') {
        char ch = *p++;
        if (ch == '\\') {
            if (*p == 0) break;
            ch = *p++;
        }
        if (name != nullptr && kept < nameBufferSize - 1) name[kept++] = ch;
    }
    if (name != nullptr) name[kept] = 0;
    return p;
}

/* Acts on one token with its name (empty for tokens without one).
** Returns 0, or -1 when the token is refused where it stands. */
static int applyToken(Decoder* d, char token, const char* name)
{
    switch (token) {
    case 'c':
        if (appendName(d, name) != 0) return -1;
        return appendText(d, "\\", 1);
    case 'v':
        if (d->length != 0) return -1;
        if (appendName(d, name) != 0 || appendText(d, "\\", 1) != 0) return -1;
        d->volume = 1;
        return 0;
    case 'r':
        d->rooted = 1;
        if (d->volume) {        /* the volume's separator already roots the path */
            d->volume = 0;
            return 0;
        }
        if (d->length != 0) return -1;
        return appendText(d, "\\", 1);
    case 'h':
        if (d->length != 0) return -1;
        d->rooted = 1;
        if (appendText(d, "\\", 1) != 0 || appendName(d, name) != 0) return -1;
        return appendText(d, "\\", 1);
    case 'u':
        if (d->rooted) return -1;
        return appendText(d, "..\\", 3);
    default:
        return 0;
    }
}

/* Decodes source into destination (1024 bytes).  Returns 0, or -1 when the
** text is refused (a token out of place, <u> after the root, more than 1023
** characters, or no token at all); a refused text leaves destination empty.
** NULL arguments are a broken invariant: assertionFailed. */
int decodeDeviceIndependentPath(const char* source, char* destination)
{
    if (source == nullptr || destination == nullptr) assertionFailed();
    Decoder d = {destination, 0, 0, 0};
    char name[nameBufferSize];
    const char* p = source;

    destination[0] = 0;
    /* The input ends at its end, at a malformed token, or at text before the
    ** first token (later text is always consumed as argument text). */
    while (p[0] == '<' && p[1] != 0 && p[2] == '>') {
        char token = p[1];
        int takesName = token == 'c' || token == 'v' || token == 'h';
        p = readArgument(p + 3, takesName ? name : nullptr);
        if (applyToken(&d, token, takesName ? name : "") != 0) {
            destination[0] = 0;
            return -1;
        }
    }
    if (d.length == 0) return -1;
    destination[d.length - 1] = 0;   /* the trailing separator */
    return 0;
}

/* ---------------------------------------------------------------------------
** Resolution against the current directory and drives.
*/

/* Takes an answer of a platform directory call into buf (260 bytes): the
** text when the answer is a length below 260, otherwise (0 for a failure, or
** the size a longer text would need) an empty text. */
static void takeDirectoryAnswer(char* buf, DWORD answer)
{
    if (answer == 0 || answer >= (DWORD)platformBufferSize) {
        buf[0] = 0;
        return;
    }
    buf[answer] = 0;
}

/* The process's current directory into buf (260 bytes); empty when it cannot
** be had. */
static void currentDirectory(char* buf)
{
    buf[0] = 0;
    takeDirectoryAnswer(buf, GetCurrentDirectoryA(platformBufferSize, buf));
}

/* The current directory of drive n (1 = A) into buf (260 bytes); empty for a
** drive without a root directory, or when it cannot be had. */
static void driveDirectory(int drive, char* buf)
{
    buf[0] = 0;
    if (drive < 1 || drive > 26) return;
    char letter = (char)('A' + drive - 1);
    char root[4] = {letter, ':', '\\', 0};
    unsigned type = GetDriveTypeA(root);
    if (type == 0 || type == 1) return;   /* unknown, or no root directory */
    char here[4] = {letter, ':', '.', 0};
    char* filePart = nullptr;
    takeDirectoryAnswer(buf, GetFullPathNameA(here, platformBufferSize, buf, &filePart));
}

/* The current drive (1 = A) from the current directory's letter and colon;
** 0 when the current directory has none (a network path, or no answer). */
static int currentDriveNumber(void)
{
    char buf[platformBufferSize];
    currentDirectory(buf);
    char letter = buf[0];
    if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z' || buf[1] != ':') return 0;
    return letter - 'A' + 1;
}

/* A drive letter as a drive number counted from 'a' = 1 after lowering A-Z;
** a byte that is not a letter gives a number outside 1-26. */
static int driveNumberOfLetter(char letter)
{
    if (letter >= 'A' && letter <= 'Z') letter = (char)(letter - 'A' + 'a');
    return (unsigned char)letter - 'a' + 1;
}

/* Cuts off the last component of s (length *length): at its last backslash,
** or just after its last colon (so "C:\a" and "C:" both give "C:"); with
** neither s becomes empty. */
static void removeLastComponent(char* s, int* length)
{
    int cut = 0;
    for (int i = *length - 1; i >= 0; i--) {
        if (s[i] == '\\') { cut = i; break; }
        if (s[i] == ':')  { cut = i + 1; break; }
    }
    *length = cut;
    s[cut] = 0;
}

/* Makes path (a 1024-byte buffer) absolute against base (NULL or empty:
** none) or the current directory and drives, in place; the result holds at
** most 1020 characters.
**
** A component that does not fit (what is resolved, the component, the
** separators after it and a terminator reaching 1023) ends resolution: the
** text resolved before it is kept and it and every later component are
** dropped, so a long path never turns into a cut name that could match some
** other file.
**
** A rooted path without a drive ("\dir") takes its letter from a base such as
** "C:\" or from the current directory.  When the current directory has no
** drive letter (a network path) it gets none: the result stays "\dir", rooted
** on whatever the current directory is, rather than on an invented drive. */
/* s (pathBufferSize bytes) as "X:" for a drive letter. */
static void startAtDrive(char* s, char letter)
{
    s[0] = letter;
    s[1] = ':';
    s[2] = 0;
}

/* Writes into s where the path starts (its drive, its drive's or the
** base's directory, or the current one) and gives the components still to
** walk. */
static const char* pathStart(const char* path, const char* base, char* s)
{
    char dir[platformBufferSize];   /* a directory the platform answers */
    const char* rest = path;
    if (path[0] != 0 && path[1] == ':') {
        if (path[2] == '\\') {
            startAtDrive(s, path[0]);
        } else if (base[0] == path[0]) {   /* drive-relative, on the base's drive (case counts) */
            stringCopyBounded(s, base, pathBufferSize);
        } else {
            driveDirectory(driveNumberOfLetter(path[0]), dir);
            stringCopyBounded(s, dir, pathBufferSize);
        }
        rest = path + 2;
    } else if (path[0] == '\\') {
        int drive = stringLength(base) == 3 ? 0 : currentDriveNumber();
        char letter = stringLength(base) == 3 ? base[0] : drive != 0 ? (char)('A' + drive - 1) : 0;
        if (letter != 0) startAtDrive(s, letter);
    } else if (base[0] != 0) {
        stringCopyBounded(s, base, pathBufferSize);
    } else {
        currentDirectory(dir);
        stringCopyBounded(s, dir, pathBufferSize);
    }
    return rest;
}

/* The walk of rest's components onto s (length bytes so far): a component
** ends at a backslash and a run of backslashes is one separator, so only a
** leading backslash gives an empty component (which roots what follows). */
static void walkComponents(char* s, int length, const char* rest)
{
    const char* p = rest;
    while (*p != 0) {
        const char* start = p;
        while (*p != 0 && *p != '\\') p++;
        ptrdiff_t componentLength = p - start;
        ptrdiff_t separators = 0;
        while (p[separators] == '\\') separators++;
        p += separators;

        if (componentLength == 1 && start[0] == '.') continue;
        if (componentLength == 2 && start[0] == '.' && start[1] == '.') {
            removeLastComponent(s, &length);
            continue;
        }
        if (length + componentLength + separators + 1 >= pathBufferSize - 1) break;
        if (length == 0 || s[length - 1] != '\\') s[length++] = '\\';
        memcpy(s + length, start, (size_t)componentLength);
        length += (int)componentLength;
        s[length] = 0;
    }
}

void resolveAbsolutePath(char* path, const char* base)
{
    if (path == nullptr) return;
    if (base == nullptr) base = "";
    char s[pathBufferSize];   /* the text resolved so far */
    s[0] = 0;
    const char* rest = pathStart(path, base, s);
    int length = stringLength(s);
    if (length > 0 && s[length - 1] == '\\') s[--length] = 0;
    walkComponents(s, length, rest);
    stringCopyBounded(path, s, storedPathSize);
}

/* ---------------------------------------------------------------------------
** PathName records.
*/

/* A new PathName for text made absolute against base (NULL: none), or NULL
** when the text is 1024 characters or more (it would not fit the working
** buffer), resolves to nothing, or an allocation fails. */
PathName* makePlatformPath(const char* text, const PathName* base)
{
    const char* baseText = (base != nullptr && base->text != nullptr) ? base->text : "";
    if (stringLength(text) >= pathBufferSize) return nullptr;
    char buffer[pathBufferSize];
    stringCopyBounded(buffer, text, pathBufferSize);
    resolveAbsolutePath(buffer, baseText);
    if (buffer[0] == 0) return nullptr;

    PathName* path = (PathName*)allocateZeroed(1, (int)sizeof(PathName), 0);
    if (path == nullptr) return nullptr;
    path->tag = pathTag;
    path->text = stringDuplicate(buffer);
    if (path->text == nullptr) {
        release(path);
        return nullptr;
    }
    path->flags = (uint16_t)((path->flags & ~0x0001u) | pathFlagsMade);
    return path;
}

/* A new PathName from text of the given kind: 0 (and 2, 4) a platform path,
** 1 a device-independent path, 3 none (NULL).  NULL for a refused or empty
** text; any other kind is a broken invariant and stops the module. */
PathName* createPath(const char* text, const PathName* base, int kind)
{
    char decoded[pathBufferSize];
    if (kind == 1) {
        if (decodeDeviceIndependentPath(text, decoded) != 0) return nullptr;
        text = decoded;
    }
    if (text == nullptr || text[0] == 0) return nullptr;
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 4:
        return makePlatformPath(text, base);
    case 3:
        return nullptr;
    default:
        fatalStop();
    }
}

/* Releases the text and the record.  NULL is a broken invariant. */
int freePath(PathName* path)
{
    if (path == nullptr) assertionFailed();
    release(path->text);
    release(path);
    return 0;
}
