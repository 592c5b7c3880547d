/* pecheck: reads a built Tessivar.dll (or the compiled tessivar.res) and checks
** what the host relies on: the exported names, the stack adjustment each
** export returns with, the imported libraries and file-service functions, and
** the six dialog resources, byte for byte, and the version resource a user of
** the file sees beside them (and no other resource).
**
**   pecheck exports|returns|imports|fmdbms32|descriptions|templates|version DLL
**   pecheck self-test DLL     each check must fail on a patched copy
**   pecheck res RESFILE       descriptions and templates of a .res file
**
** Exit status 0 when the check passes, 1 when it fails, 2 on a usage error or
** an unreadable file.  Every reader here bounds-checks its reads: a damaged
** file gives failures, never a read outside it.
*/
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Judges a built DLL or .res file, held whole in memory as one byte vector, against the
// expectation tables that come first in the code. main reads the file and picks a check by name.
// The check parses the headers, turns image addresses into file offsets, reads the exports,
// imports or resources it needs into small structs, and appends lines to a list of failures; an
// empty list means success. The structs keep file offsets, which lets selfTest find one byte
// through the same readers, flip it in a copy and run the check again.
typedef std::vector<uint8_t>     Bytes;
typedef std::vector<std::string> Failures;

/* ---------------------------------------------------------------------------
** What the host expects.
*/

/* The exported entry points, decorated as the host looks them up. */
static const char* const expectedExports[] = {
    "_ApiClientStartup@4",   "_ApiClientVersionValidate@8", "_ApiClientInitialize@4",
    "_ApiClientCommand@4",   "_ApiClientNotify@16",         "_ApiClientMessage@12",
    "_ApiClientDialog@12",   "_ApiClientShutdown@0",
};

/* Libraries the DLL may import from (compared ignoring case); any
** api-ms-win-crt-* library also counts as the C runtime. */
static const char* const allowedImportDlls[] = {
    "KERNEL32.dll", "USER32.dll", "FMDBMS32.dll", "msvcrt.dll",
};

/* The host file-service functions the module calls: the imports from
** FMDBMS32.dll must be exactly these. */
static const char* const expectedFileServiceImports[] = {
    "FilterCreateApiSession", "FilterDestroySession",    "FilterQueryIdFunc",
    "FilterQueryIdOffsetFunc", "FilterQueryIdSizeFunc",  "FilterSetIdOffsetFunc",
    "FilterWriterFunc",       "FilterReleaseIdFunc",
};

// The style values are compared whole, so one bit more or less in a template is a failure. The
// list box value, for instance, is 0x40000000 + 0x10000000 + 0x00800000 + 0x00200000 + 0x00020000
// + 0x00010000 + 1, in the order of the names beside it.
enum {
    RT_DIALOG_TYPE      = 5,      /* standard dialog template */
    RT_VERSION_TYPE     = 16,     /* version resource */
    ITEM_DESCRIPTION    = 500,    /* the host's dialog-item description */
    US_ENGLISH          = 1033,
    DIALOG_STYLE        = 0x04C000C0, /* WS_CLIPSIBLINGS WS_CAPTION DS_MODALFRAME DS_SETFONT */
    DS_SETFONT_BIT      = 0x40,
    DIALOG_WIDTH        = 87,
    FONT_POINTS         = 8,
    ATOM_BUTTON         = 0x0080,
    ATOM_STATIC         = 0x0082,
    ATOM_LISTBOX        = 0x0083,
    LISTBOX_STYLE       = 0x50A30001, /* CHILD VISIBLE BORDER VSCROLL GROUP TABSTOP LBS_NOTIFY */
    LBS_SORT_BIT        = 0x0002,     /* never: the module reads selections as positions in its order */
    LABEL_STYLE         = 0x5802000C, /* CHILD VISIBLE DISABLED GROUP SS_LEFTNOWORDWRAP */
    DEFAULT_BUTTON_STYLE = 0x50030001, /* CHILD VISIBLE GROUP TABSTOP BS_DEFPUSHBUTTON */
    BUTTON_STYLE        = 0x50030000, /* the same with BS_PUSHBUTTON */
    FIRST_CONTROL_ID    = 100,
};
static const char fontFace[] = "MS Sans Serif";

struct ButtonRow {
    uint16_t    id;     /* control id */
    const char* text;   /* text in the template */
    int16_t     y;      /* top, dialog units; x 2, size 82 x 12 for all */
};

/* The three dialogs.  Each is a template of type 5 and an item description
** of type 500 under the same name. */
struct DialogRow {
    const char* name;              /* resource name */
    int16_t     height;            /* dialog units; the width is 87 */
    const char* caption;           /* template caption */
    int16_t     headerWord;        /* second word of the item description */
    uint16_t    listId;            /* list box control id */
    // Must be listId + 1: expectedDescription numbers its records by counting up from 100, and the
    // label's record is the last one it writes.
    uint16_t    labelId;           /* hidden label control id, the highest */
    int         buttonCount;
    // Five is the largest count used (TESSIVAR). A dialog with more buttons needs a larger array
    // here; rows with fewer leave the rest zeroed, and buttonCount keeps the loops away from
    // those.
    ButtonRow   buttons[5];        /* by rising id, the first is the default */
    // Written by hand as a cross-check on expectedDescription. The sum is 22 bytes of header
    // words, 23 of header text, 24 for each button and for the list box, and 11 for the label:
    // DELETE gives 45 + 4 * 24 + 11 = 152.
    size_t      descriptionLength; /* bytes of the item description */
};

// In each row the ids run without a gap from 100: buttons first, then the list box, then the
// label. The last EXPRLIB button stands at y 153 where the fourth TESSIVAR button stands at 152; a
// self-test patch turns the one value into the other, so the 153 must stay odd.
static const DialogRow dialogs[] = {
    {"DELETE", 151, "Delete...", 1, 103, 104, 3,
     {{100, "Delete", 107}, {101, "Cancel", 122}, {102, "Done", 137}}, 152},
    {"TESSIVAR", 181, "Tessivar", -1, 105, 106, 5,
     {{100, "New", 107}, {101, "Save", 122}, {102, "Change", 137}, {103, "Cancel", 152},
      {104, "Close Editor", 167}}, 200},
    {"EXPRLIB", 168, "Expression Library", -1, 104, 105, 4,
     {{100, "Insert", 107}, {101, "New...", 122}, {102, "Delete...", 137},
      {103, "Change...", 153}}, 176},
};

/* The version resource: one, numbered 1, in U.S. English, with the version
** the build gives (TESSIVAR_VERSION, the one of the module's banner) as the
** file and product version, in the fixed part and as text. */
#ifndef TESSIVAR_VERSION
#error "TESSIVAR_VERSION must name the version the DLL carries"
#endif
// The text goes two ways: as it stands into the comparison of the version strings, and through
// versionWords into the two 32-bit numbers of the fixed part. The macro must therefore expand to a
// string literal of numbers parted by dots.
static const char expectedVersion[] = TESSIVAR_VERSION;
enum {
    VERSION_RESOURCE_NAME = 1,
    FIXED_INFO_SIGNATURE  = 0xFEEF04BD,
    FIXED_INFO_BYTES      = 52,
    VOS_NT_WINDOWS32      = 0x00040004,
    VFT_DLL               = 2,
    TRANSLATION_US_UNICODE = 0x04B00409, /* language 0x0409, code page 1200 */
};
// The same pair as the translation value, written as hex text with the language first: 0409, then
// 04B0, which is 1200. Both must change together if the language or code page changes.
static const char versionStringTable[] = "040904B0";
/* The texts of the string table, all of them; "" stands for the version. */
static const struct {
    const char* key;
    const char* value;
} versionStrings[] = {
    {"FileDescription", "Tessivar expression library plug-in"},
    {"FileVersion", ""},
    {"InternalName", "Tessivar"},
    {"OriginalFilename", "Tessivar.dll"},
    {"ProductName", "Tessivar"},
    {"ProductVersion", ""},
};

/* Item-description record of each kind of control. */
struct RecordKind {
    uint16_t    kind;       /* 2 push button, 8 list box, 4 label */
    uint16_t    fourthWord; /* the record's fourth word */
    // The text makes the records differ in length: 8 bytes of words plus 16 for "clnthelp:button"
    // give 24, while "-1" gives 8 + 3 = 11.
    const char* text;       /* NUL-terminated text closing the record */
};
static const RecordKind buttonRecord  = {2, 0x0000, "clnthelp:button"};
static const RecordKind listBoxRecord = {8, 0xFFFF, "clnthelp:button"};
static const RecordKind labelRecord   = {4, 0x0000, "-1"};
static const char descriptionHeaderText[] = "clnthelp:dbre template";

/* ---------------------------------------------------------------------------
** Bounds-checked reading.  A read outside the bytes sets the sticky flag
** `bad` and gives 0, so a parser reads on and looks at the flag once.
*/
struct Reader {
    // Borrowed, not owned: the vector must outlive the reader. decodeTemplate and templateItemByte
    // point it at a copy of one resource, so that the bounds are those of the resource and not of
    // the file.
    const Bytes* bytes;
    bool         bad;
};

// The subtraction comes after the test of off, so it cannot wrap, and off + n is not formed at
// all. With 100 bytes, off 98 and n 2 pass, off 99 and n 2 fail, and NOWHERE, the largest size_t,
// fails at the first comparison.
static bool inside(const Reader* r, size_t off, size_t n)
{
    return off <= r->bytes->size() && r->bytes->size() - off >= n;
}

// The single place where bytes are fetched for the parsers; the wider reads are built on it and
// inherit its check and its zero on failure. The flag is not cleared here, so one bad read marks
// the whole parse.
static uint32_t read8(Reader* r, size_t off)
{
    if (!inside(r, off, 1)) { r->bad = true; return 0; }
    return (*r->bytes)[off];
}

// Little-endian: the bytes 4D 5A give 0x5A4D, the MZ signature parsePe looks for. A word that
// straddles the end sets the flag, though its first byte still contributes to the result.
static uint32_t read16(Reader* r, size_t off)
{
    return read8(r, off) | read8(r, off + 1) << 8;
}

static uint32_t read32(Reader* r, size_t off)
{
    return read16(r, off) | read16(r, off + 2) << 16;
}

/* An 8-bit NUL-terminated string; one longer than `limit` counts as bad. */
static std::string readAscii(Reader* r, size_t off, size_t limit = 4096)
{
    std::string s;
    // The limit counts the closing NUL too: with the default of 4096 the longest accepted text has
    // 4095 characters. Without a limit, a wrong offset could take in a large part of the file as
    // one name.
    for (size_t i = 0; i < limit; i++) {
        uint32_t c = read8(r, off + i);
        if (r->bad || c == 0) return s;
        s += (char)c;
    }
    r->bad = true;
    return s;
}

/* A UTF-16 text of `count` units, or NUL-terminated when count is -1; `end`
** gets the offset after it (after the NUL).  Units above 0x7F show as '?'. */
static std::string readUtf16(Reader* r, size_t off, long count, size_t* end)
{
    std::string s;
    size_t i = 0;
    // A counted text may hold zero units and is not cut at them; the NUL ends the text only when
    // count is -1, and i then steps past it so that `end` lands on the next field. With off 10 and
    // the text "AB", i ends at 3 and `end` gets 16.
    for (;; i++) {
        if (count >= 0 && (long)i == count) break;
        // Stops a text with no end. The flag is set, so the caller sees a damaged file rather than
        // a shortened name.
        if (i > 4096) { r->bad = true; break; }
        uint32_t unit = read16(r, off + 2 * i);
        if (r->bad) break;
        if (count < 0 && unit == 0) { i++; break; }
        s += unit < 0x80 ? (char)unit : '?';
    }
    // Also written after a bad read, with the place where reading stopped, so callers that chain
    // fields through `end` go on with a defined offset and find out from the flag.
    if (end) *end = off + 2 * i;
    return s;
}

/* ---------------------------------------------------------------------------
** The PE file: headers, sections and the data directories used here.
*/
struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize, characteristics;
};

// Filled by parsePe and read-only for the rest of a check. A directory address of 0 means absent:
// importing nothing is accepted by readImports, while missing exports or resources are failures.
struct PeFile {
    uint16_t             machine, characteristics, magic;
    std::vector<Section> sections;
    uint32_t             dirRva[3], dirSize[3]; /* export, import, resource */
};

enum { DIR_EXPORT = 0, DIR_IMPORT = 1, DIR_RESOURCE = 2 };
static const uint32_t SCN_EXECUTE = 0x20000000;
static const size_t   NOWHERE = (size_t)-1;

// Reads each header field first and tests the flag at the end, since a read outside the file gives
// 0 and does no harm on the way. The signature and magic tests return early because the offsets
// after them have no meaning in another kind of file.
static bool parsePe(const Bytes& bytes, PeFile* pe, Failures* fail)
{
    Reader r = {&bytes, false};
    if (read16(&r, 0) != 0x5A4D) { fail->push_back("no MZ header"); return false; }
    size_t pe0 = read32(&r, 0x3C);
    if (read32(&r, pe0) != 0x00004550) { fail->push_back("no PE signature"); return false; }
    pe->machine          = (uint16_t)read16(&r, pe0 + 4);
    unsigned nsections   = read16(&r, pe0 + 6);
    unsigned optSize     = read16(&r, pe0 + 20);
    pe->characteristics  = (uint16_t)read16(&r, pe0 + 22);
    size_t opt           = pe0 + 24;
    pe->magic            = (uint16_t)read16(&r, opt);
    // 0x10B marks the 32-bit optional header. The 64-bit form has wider fields, so the offsets 92
    // and 96 used below would hit other data.
    if (pe->magic != 0x10B) { fail->push_back("not a PE32 optional header"); return false; }
    uint32_t ndirs = read32(&r, opt + 92);
    // The header says how many directory entries it has, and it may have fewer than three. An
    // entry beyond that number is taken as absent instead of reading whatever follows the header.
    for (int d = 0; d < 3; d++) {
        pe->dirRva[d]  = (uint32_t)d < ndirs ? read32(&r, opt + 96 + 8 * d) : 0;
        pe->dirSize[d] = (uint32_t)d < ndirs ? read32(&r, opt + 100 + 8 * d) : 0;
    }
    // The section table starts where the declared size of the optional header ends, not after the
    // last directory read here, because the number of directories varies. Each section header
    // takes 40 bytes.
    size_t table = opt + optSize;
    for (unsigned i = 0; i < nsections; i++) {
        size_t s = table + 40 * i;
        Section sec;
        sec.virtualSize     = read32(&r, s + 8);
        sec.virtualAddress  = read32(&r, s + 12);
        sec.rawSize         = read32(&r, s + 16);
        sec.rawOffset       = read32(&r, s + 20);
        sec.characteristics = read32(&r, s + 36);
        pe->sections.push_back(sec);
    }
    if (r.bad) { fail->push_back("PE headers run past the end of the file"); return false; }
    return true;
}

static const Section* sectionOf(const PeFile& pe, uint32_t rva)
{
    for (const Section& s : pe.sections) {
        // Either size can be the larger: the file pads a section to its alignment, and memory may
        // extend it with zeros. The larger one is used to find the section; whether the file has
        // bytes there is left to fileOffset.
        uint32_t span = std::max(s.virtualSize, s.rawSize);
        // The first comparison keeps the unsigned subtraction from wrapping, and the difference is
        // compared with the span so that no sum of address and size can overflow.
        if (rva >= s.virtualAddress && rva - s.virtualAddress < span) return &s;
    }
    return nullptr;
}

/* File offset of an address, NOWHERE when no section holds it in the file. */
static size_t fileOffset(const PeFile& pe, uint32_t rva)
{
    const Section* s = sectionOf(pe, rva);
    // An address in the zero-filled tail of a section exists in memory but has no bytes in the
    // file. For a section at address 0x1000 with 0x200 raw bytes at offset 0x400, address 0x1010
    // gives offset 0x410, while 0x1200 gives NOWHERE. The result is not compared with the file's
    // length; the bounds-checked readers do that.
    if (!s || rva - s->virtualAddress >= s->rawSize) return NOWHERE;
    return (size_t)s->rawOffset + (rva - s->virtualAddress);
}

/* ---------------------------------------------------------------------------
** Exports.
*/
struct Export {
    std::string name;
    size_t      nameOffset; /* file offset of the name */
    uint32_t    function;   /* address, 0 when the ordinal is out of range */
};

// Walks the name table, and for each name takes an index from the ordinal table and with it the
// address from the function table. A function exported by number alone has no entry in `out`; it
// shows only in functionCount, which checkExports compares for that reason.
static bool readExports(const Bytes& bytes, const PeFile& pe, std::vector<Export>* out,
                        uint32_t* functionCount, Failures* fail)
{
    Reader r = {&bytes, false};
    if (pe.dirRva[DIR_EXPORT] == 0) { fail->push_back("no export directory"); return false; }
    size_t dir = fileOffset(pe, pe.dirRva[DIR_EXPORT]);
    if (dir == NOWHERE) { fail->push_back("export directory outside the file"); return false; }
    *functionCount     = read32(&r, dir + 20);
    uint32_t nameCount = read32(&r, dir + 24);
    size_t functions   = fileOffset(pe, read32(&r, dir + 28));
    size_t names       = fileOffset(pe, read32(&r, dir + 32));
    size_t ordinals    = fileOffset(pe, read32(&r, dir + 36));
    // Tested before the loop because a damaged count could reach four billion, and the loop does
    // not stop at a bad read; it runs on and looks at the flag once afterwards.
    if (nameCount > 4096) { fail->push_back("implausible export name count"); return false; }
    for (uint32_t i = 0; i < nameCount; i++) {
        Export e;
        e.nameOffset = fileOffset(pe, read32(&r, names + 4 * i));
        e.name = readAscii(&r, e.nameOffset);
        uint32_t ordinal = read16(&r, ordinals + 2 * i);
        // The ordinal table holds plain indexes into the function table, without the ordinal base,
        // so no base is subtracted. An index past the table gives address 0, which checkExports
        // then reports as not being code.
        e.function = ordinal < *functionCount ? read32(&r, functions + 4 * ordinal) : 0;
        out->push_back(e);
    }
    if (r.bad) { fail->push_back("export directory runs outside the file"); return false; }
    return true;
}

/* ---------------------------------------------------------------------------
** Imports.
*/
struct Import {
    std::string              dll;
    size_t                   dllOffset;     /* file offset of the library name */
    std::vector<std::string> functions;     /* by name, or "#ordinal" */
    std::vector<size_t>      functionOffsets;
};

// Returns true on the terminating descriptor or when there is no import directory at all. Any
// other way out of the loop, a bad read or 256 descriptors without an end, reaches the failure at
// the bottom.
static bool readImports(const Bytes& bytes, const PeFile& pe, std::vector<Import>* out,
                        Failures* fail)
{
    Reader r = {&bytes, false};
    if (pe.dirRva[DIR_IMPORT] == 0) return true;
    size_t desc = fileOffset(pe, pe.dirRva[DIR_IMPORT]);
    if (desc == NOWHERE) { fail->push_back("import directory outside the file"); return false; }
    for (int n = 0; n < 256; n++, desc += 20) {
        uint32_t lookup = read32(&r, desc), name = read32(&r, desc + 12);
        uint32_t thunks = read32(&r, desc + 16);
        if (r.bad) break;
        // A descriptor with neither a name nor an address table ends the list. The flag is tested
        // first, since a read past the end also gives zeros and would pass for a proper end.
        if (name == 0 && thunks == 0) return true;
        Import imp;
        imp.dllOffset = fileOffset(pe, name);
        imp.dll = readAscii(&r, imp.dllOffset);
        // The lookup table is preferred because the loader overwrites the other one with
        // addresses, and a bound image may hold such addresses in the file already. Some linkers
        // leave the lookup field 0; the other table then holds the names.
        size_t thunk = fileOffset(pe, lookup ? lookup : thunks);
        for (int i = 0; i < 65536; i++, thunk += 4) {
            uint32_t t = read32(&r, thunk);
            // The flag set here also ends the outer loop on its next pass, so a library whose
            // table runs out of the file is still added below, but the read as a whole fails.
            if (r.bad || t == 0) break;
            // The high bit marks an import by number, held in the low 16 bits: 0x80000011 becomes
            // "#17". Such an entry has no name in the file, hence NOWHERE, pushed to keep the two
            // vectors the same length.
            if (t & 0x80000000u) {
                imp.functions.push_back("#" + std::to_string(t & 0xFFFF));
                imp.functionOffsets.push_back(NOWHERE);
            } else {
                size_t at = fileOffset(pe, t + 2);   /* past the 16-bit hint */
                imp.functions.push_back(readAscii(&r, at));
                imp.functionOffsets.push_back(at);
            }
        }
        out->push_back(imp);
    }
    fail->push_back("import directory runs outside the file or never ends");
    return false;
}

/* ---------------------------------------------------------------------------
** Resources, from the PE resource tree or from a .res file.
*/
struct ResourceId {
    bool        isName;
    uint32_t    number;
    std::string name;
};

// One leaf of the resource tree, or one entry of a .res file. Both readers check that data and
// size lie inside the file before they add it, and the checks rely on this when they index the
// bytes directly.
struct Resource {
    ResourceId type, name;
    uint32_t   language;
    size_t     data, size;      /* file offset and length of the bytes */
    size_t     languageEntry;   /* file offset of the language id (PE only) */
};

// The two overloads keep numbers and names apart: a resource named "5" is not type 5. A literal
// zero must be written 0u, because a plain 0 fits a null pointer as well as a number and the call
// would be ambiguous.
static bool sameId(const ResourceId& id, uint32_t number)
{
    return !id.isName && id.number == number;
}

static bool sameId(const ResourceId& id, const char* name)
{
    return id.isName && id.name == name;
}

static std::string describe(const ResourceId& id)
{
    return id.isName ? id.name : std::to_string(id.number);
}

/* One level of the PE resource tree; levels 0, 1, 2 are type, name, language. */
static void walkResourceDir(Reader* r, const PeFile& pe, size_t base, size_t dir, int level,
                            Resource* path, std::vector<Resource>* out, Failures* fail)
{
    // The header is 16 bytes; its last two words count the entries with names and those with
    // numbers, which follow one another as a single run of 8-byte entries.
    unsigned count = read16(r, dir + 12) + read16(r, dir + 14);
    // Marks the whole tree as damaged. Since a wrong offset can land on arbitrary bytes, the cap
    // keeps such a count from multiplying over three levels of recursion.
    if (count > 1024) { r->bad = true; return; }
    for (unsigned i = 0; i < count && !r->bad; i++) {
        size_t entry = dir + 16 + 8 * i;
        uint32_t id = read32(r, entry), target = read32(r, entry + 4);
        ResourceId rid = {false, id, ""};
        if (id & 0x80000000u) {
            // Name offsets and directory offsets count from the start of the resource directory,
            // not from the current one, which is why base is handed down unchanged. The name is a
            // 16-bit length and then that many units without a NUL.
            size_t at = base + (id & 0x7FFFFFFF);
            rid.isName = true;
            rid.number = 0;
            rid.name = readUtf16(r, at + 2, (long)read16(r, at), nullptr);
        }
        // path is one object shared by the whole walk. Level 0 sets its type and level 1 its name,
        // and the leaves below copy both, so the fields must be set before the recursive call
        // further down.
        if (level == 0) path->type = rid;
        if (level == 1) path->name = rid;
        bool isDir = (target & 0x80000000u) != 0;
        // Recursion goes on from levels 0 and 1 alone, so it is at most three deep, even when a
        // damaged directory points back to itself.
        if (level < 2) {
            if (!isDir) { fail->push_back("resource tree: data entry above language level"); continue; }
            walkResourceDir(r, pe, base, base + (target & 0x7FFFFFFF), level + 1, path, out, fail);
            continue;
        }
        if (isDir) { fail->push_back("resource tree: directory below language level"); continue; }
        Resource res = *path;
        res.language = id;
        // At language level the first field of the entry is the language id itself, so this is the
        // byte selfTest flips to change the language.
        res.languageEntry = entry;
        size_t data = base + target;
        res.size = read32(r, data + 4);
        // Unlike the offsets in the tree, the first field of a data entry is an image address and
        // needs the section table to become a file offset.
        res.data = fileOffset(pe, read32(r, data));
        // inside is called directly, so it does not set the flag: a resource outside the file
        // costs one failure line and is left out, and the walk continues with its neighbours.
        if (res.data == NOWHERE || !inside(r, res.data, res.size)) {
            fail->push_back("resource " + describe(res.name) + " lies outside the file");
            continue;
        }
        out->push_back(res);
    }
}

// The return value speaks of the tree's structure alone. Single entries rejected on the way leave
// a line in `fail` while the result is still true, so the checks go on with the resources that
// were read.
static bool readPeResources(const Bytes& bytes, const PeFile& pe, std::vector<Resource>* out,
                            Failures* fail)
{
    Reader r = {&bytes, false};
    if (pe.dirRva[DIR_RESOURCE] == 0) { fail->push_back("no resource directory"); return false; }
    size_t base = fileOffset(pe, pe.dirRva[DIR_RESOURCE]);
    if (base == NOWHERE) { fail->push_back("resource directory outside the file"); return false; }
    Resource path = {};
    walkResourceDir(&r, pe, base, base, 0, &path, out, fail);
    if (r.bad) { fail->push_back("resource tree runs outside the file"); return false; }
    return true;
}

/* A name or ordinal in a .res header: 0xFFFF then the number, or a string. */
static size_t readResId(Reader* r, size_t off, ResourceId* id)
{
    // A leading 0xFFFF cannot be a character, so it tells a number from a string. The number form
    // takes four bytes; the string form ends after its NUL, possibly off a 4-byte boundary, which
    // the caller evens out after both ids.
    if (read16(r, off) == 0xFFFF) {
        *id = {false, read16(r, off + 2), ""};
        return off + 4;
    }
    size_t end = off;
    *id = {true, 0, readUtf16(r, off, -1, &end)};
    return end;
}

/* The .res format: headers of {data size, header size, type, name, pad,
** data version, flags, language, version, characteristics}, then the data,
** each entry on a 4-byte boundary; the first entry is empty. */
static bool readResFile(const Bytes& bytes, std::vector<Resource>* out, Failures* fail)
{
    Reader r = {&bytes, false};
    size_t at = 0;
    while (at < bytes.size() && !r.bad) {
        uint32_t dataSize = read32(&r, at), headerSize = read32(&r, at + 4);
        Resource res = {};
        size_t p = readResId(&r, at + 8, &res.type);
        p = readResId(&r, p, &res.name);
        // The fixed fields resume on a 4-byte boundary: data version (4 bytes), flags (2), then
        // the language at p + 6. Rounding goes by file offset, which works because each entry
        // itself starts on such a boundary.
        p = (p + 3) & ~(size_t)3;
        res.language = read16(&r, p + 6);
        res.languageEntry = NOWHERE;
        res.data = at + headerSize;
        res.size = dataSize;
        // 32 is the smallest possible header: 8 bytes of sizes, 4 for each of two numeric ids and
        // 16 of fixed fields. The test also makes every pass move forward; a header size of 0 with
        // no data would otherwise keep the loop at the same entry.
        if (headerSize < 32 || !inside(&r, res.data, dataSize)) r.bad = true;
        if (r.bad) break;
        // Drops the empty entry that opens a .res file, recognised by no data together with type
        // 0. An empty resource of a real type is kept, so that its missing contents are reported
        // by the checks.
        if (dataSize != 0 || !sameId(res.type, 0u)) out->push_back(res);
        at = (res.data + dataSize + 3) & ~(size_t)3;
    }
    if (r.bad) { fail->push_back("the .res file is damaged"); return false; }
    return true;
}

/* ---------------------------------------------------------------------------
** The expected item description of a dialog, built from its row.
*/
static void put16(Bytes* b, uint32_t v)
{
    b->push_back((uint8_t)(v & 0xFF));
    b->push_back((uint8_t)(v >> 8 & 0xFF));
}

static void putText(Bytes* b, const char* s)
{
    // The + 1 takes the closing NUL along, and no padding follows. A text of odd total length
    // therefore moves the next words to an odd offset: the first record begins at 22 + 23 = 45.
    b->insert(b->end(), s, s + strlen(s) + 1);
}

// Builds the bytes from the same row checkTemplates uses, so the two resources of a dialog are
// held to one set of ids. The header has eleven words and a text, and one record per control
// follows in order of id.
static Bytes expectedDescription(const DialogRow& d)
{
    Bytes b;
    int items = d.buttonCount + 2;
    put16(&b, 0xFFFF);
    put16(&b, (uint16_t)d.headerWord);
    put16(&b, 0);
    put16(&b, items);
    // Controls are named here by their position, not by their id. For DELETE the list box is 103 -
    // 100 = 3 and the label 104 - 100 = 4, which are also the positions of their records below.
    put16(&b, d.listId - FIRST_CONTROL_ID);
    for (int i = 0; i < 5; i++) put16(&b, 0xFFFF);
    put16(&b, d.labelId - FIRST_CONTROL_ID);
    putText(&b, descriptionHeaderText);
    for (int n = 0; n < items; n++) {
        // Relies on ids without a gap. DELETE has 3 + 2 = 5 items, so n runs over 100 to 104:
        // three buttons, the list box at 103 and the label at 104.
        uint16_t id = (uint16_t)(FIRST_CONTROL_ID + n);
        const RecordKind* k = id == d.listId ? &listBoxRecord
                            : id == d.labelId ? &labelRecord : &buttonRecord;
        put16(&b, id);
        put16(&b, k->kind);
        put16(&b, 0);
        put16(&b, k->fourthWord);
        putText(&b, k->text);
    }
    return b;
}

/* ---------------------------------------------------------------------------
** A plain dialog template, decoded.
*/
struct NameOrOrdinal {
    bool        isOrdinal;
    uint32_t    ordinal;
    std::string text;      /* "" for none */
};

struct DialogItem {
    uint32_t      style, exStyle;
    int16_t       x, y, cx, cy;
    uint16_t      id;
    NameOrOrdinal cls, title;
    uint32_t      creationBytes;
};

// The decoded form of one template, with text reduced to 8-bit characters by readUtf16. On
// success, items holds exactly count entries.
struct DialogTemplate {
    uint32_t                style, exStyle;
    uint16_t                count;
    int16_t                 x, y, cx, cy;
    NameOrOrdinal           menu, cls;
    std::string             title;
    uint32_t                points;
    std::string             face;
    std::vector<DialogItem> items;
    // Counted from the start of the template, not of the file. It is at most the resource's size
    // after a successful decode, and checkTemplates subtracts on the strength of that.
    size_t                  end;   /* offset after the last item */
};

static size_t readNameOrOrdinal(Reader* r, size_t off, NameOrOrdinal* v)
{
    // A first word of 0xFFFF announces a number in the next word. A first word of 0 is an empty
    // string and takes just two bytes, which is how a template says it has no menu or class.
    uint32_t first = read16(r, off);
    if (first == 0xFFFF) { *v = {true, read16(r, off + 2), ""}; return off + 4; }
    size_t end = off;
    *v = {false, 0, readUtf16(r, off, -1, &end)};
    return end;
}

static bool decodeTemplate(const Bytes& bytes, size_t at, size_t size, DialogTemplate* t)
{
    // Copying has two effects: a read past the resource is caught even when the file goes on, and
    // the 4-byte rounding below counts from the template's own start, as the format wants. The
    // caller must pass a range inside the file, since the copy itself is not checked.
    Bytes own(bytes.begin() + at, bytes.begin() + at + size);
    Reader r = {&own, false};
    t->style   = read32(&r, 0);
    t->exStyle = read32(&r, 4);
    t->count   = (uint16_t)read16(&r, 8);
    t->x  = (int16_t)read16(&r, 10);
    t->y  = (int16_t)read16(&r, 12);
    t->cx = (int16_t)read16(&r, 14);
    t->cy = (int16_t)read16(&r, 16);
    size_t p = readNameOrOrdinal(&r, 18, &t->menu);
    p = readNameOrOrdinal(&r, p, &t->cls);
    t->title = readUtf16(&r, p, -1, &p);
    t->points = 0;
    // The font fields exist only when this style bit is set; without the test, the first control
    // would be read from the wrong place. The face name may be left empty, and the caller then
    // reports the font as wrong.
    if (t->style & DS_SETFONT_BIT) {
        t->points = read16(&r, p);
        t->face = readUtf16(&r, p + 2, -1, &p);
    }
    // Stops at the first bad read, because count may claim up to 65535 controls that are not
    // there.
    for (unsigned i = 0; i < t->count && !r.bad; i++) {
        // Each control starts on a 4-byte boundary, but its texts may end between two. The
        // rounding is done here, before a control, so the padding after the last one is not
        // counted in `end`.
        p = (p + 3) & ~(size_t)3;
        DialogItem it;
        it.style   = read32(&r, p);
        it.exStyle = read32(&r, p + 4);
        it.x  = (int16_t)read16(&r, p + 8);
        it.y  = (int16_t)read16(&r, p + 10);
        it.cx = (int16_t)read16(&r, p + 12);
        it.cy = (int16_t)read16(&r, p + 14);
        it.id = (uint16_t)read16(&r, p + 16);
        p = readNameOrOrdinal(&r, p + 18, &it.cls);
        p = readNameOrOrdinal(&r, p, &it.title);
        /* The creation data's first word counts its own bytes, itself included. */
        it.creationBytes = read16(&r, p);
        // A word of 0 still occupies its own two bytes, hence the 2. A large value can carry p
        // beyond the copy; the next read or the final comparison with size then refuses the
        // template.
        p += it.creationBytes ? it.creationBytes : 2;
        t->items.push_back(it);
    }
    t->end = p;
    return !r.bad && p <= size;
}

/* ---------------------------------------------------------------------------
** The checks.  Each adds one line per fault to `fail`.
*/
static std::string hex(uint32_t v)
{
    // The text takes 10 characters and a NUL, so 16 bytes hold any 32-bit value.
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

static bool equalsIgnoringCase(const std::string& a, const char* b)
{
    // Library names are matched without regard to case, as Windows does, and the hex key of the
    // version table goes through here as well. Function and export names are compared exactly
    // elsewhere.
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    return true;
}

// Compares in both directions: each expected name must occur exactly once, and each name found
// must be expected. The count of functions then covers what the names cannot show.
static void checkExports(const Bytes& bytes, Failures* fail)
{
    PeFile pe;
    if (!parsePe(bytes, &pe, fail)) return;
    if (pe.machine != 0x14C) fail->push_back("not a 32-bit x86 image");
    if (!(pe.characteristics & 0x2000)) fail->push_back("not a DLL");
    std::vector<Export> exports;
    uint32_t functionCount = 0;
    if (!readExports(bytes, pe, &exports, &functionCount, fail)) return;
    std::vector<std::string> want(std::begin(expectedExports), std::end(expectedExports));
    for (const std::string& w : want) {
        long n = std::count_if(exports.begin(), exports.end(),
                               [&](const Export& e) { return e.name == w; });
        if (n != 1) fail->push_back("export " + w + " found " + std::to_string(n) + " times");
    }
    for (const Export& e : exports) {
        if (std::find(want.begin(), want.end(), e.name) == want.end())
            fail->push_back("unexpected export " + e.name);
        // An address outside every section, or in one that is not executable, cannot be an entry
        // point. This also catches exported data, and the address 0 that stands for an index out
        // of range, as long as no section starts there.
        const Section* s = sectionOf(pe, e.function);
        if (!s || !(s->characteristics & SCN_EXECUTE))
            fail->push_back("export " + e.name + " is not code in the DLL");
    }
    // An entry exported by number without a name, or an unused slot in the function table, adds to
    // this count while leaving the list of names unchanged.
    if (functionCount != want.size())
        fail->push_back("the export table holds " + std::to_string(functionCount) +
                        " functions, not " + std::to_string(want.size()));
}

static bool isCRuntime(const std::string& dll)
{
    std::string lower;
    for (char c : dll) lower += (char)tolower((unsigned char)c);
    // A match at position 0 makes this a test for the prefix. The hyphen at its end belongs to the
    // pattern; what follows it, such as the part naming one runtime area, is free.
    return lower.rfind("api-ms-win-crt-", 0) == 0;
}

// Sets an upper bound alone: a library on the list need not be imported. That FMDBMS32.dll is
// really used is left to checkFileServiceImports.
static void checkImportDlls(const Bytes& bytes, Failures* fail)
{
    PeFile pe;
    std::vector<Import> imports;
    if (!parsePe(bytes, &pe, fail) || !readImports(bytes, pe, &imports, fail)) return;
    for (const Import& imp : imports) {
        bool allowed = isCRuntime(imp.dll);
        for (const char* a : allowedImportDlls) allowed = allowed || equalsIgnoringCase(imp.dll, a);
        if (!allowed) fail->push_back("imports from " + imp.dll);
    }
}

// Gathers the functions of every descriptor naming this library before comparing, so a table split
// over two descriptors is judged as one. An import by number appears as "#17" or the like and so
// fails as unexpected.
static void checkFileServiceImports(const Bytes& bytes, Failures* fail)
{
    PeFile pe;
    std::vector<Import> imports;
    if (!parsePe(bytes, &pe, fail) || !readImports(bytes, pe, &imports, fail)) return;
    std::vector<std::string> got;
    for (const Import& imp : imports)
        if (equalsIgnoringCase(imp.dll, "FMDBMS32.dll"))
            got.insert(got.end(), imp.functions.begin(), imp.functions.end());
    for (const char* want : expectedFileServiceImports) {
        long n = std::count(got.begin(), got.end(), std::string(want));
        if (n != 1) fail->push_back(std::string("FMDBMS32.dll ") + want + " imported " +
                                    std::to_string(n) + " times");
    }
    for (const std::string& g : got)
        if (std::find_if(std::begin(expectedFileServiceImports),
                         std::end(expectedFileServiceImports),
                         [&](const char* w) { return g == w; }) ==
            std::end(expectedFileServiceImports))
            fail->push_back("unexpected import FMDBMS32.dll " + g);
}

/* ---------------------------------------------------------------------------
** How each export returns.  The decorated name promises the stack
** adjustment: _Name@N leaves with `ret N` (N bytes of arguments removed by the
** function itself).  The code of each export is followed from its address,
** instruction by instruction, through conditional and direct jumps; every
** return reached must be `ret N` with the promised N.
*/

/* Length of the IA-32 instruction at `at` and what it does to the flow.  The
** decoder knows the encodings a compiler emits in 32-bit code; anything else
** is reported as undecodable rather than guessed. */
enum FlowKind { FLOW_NEXT, FLOW_JUMP, FLOW_BRANCH, FLOW_RETURN, FLOW_STOP, FLOW_UNKNOWN };

// The result of decoding one instruction. Following the code needs its length and its effect on
// the flow, so operands are measured but not interpreted.
struct Instruction {
    size_t   length;
    FlowKind flow;
    int64_t  target;     /* file offset of a jump's target (FLOW_JUMP, FLOW_BRANCH) */
    uint32_t popBytes;   /* ret N: N */
    size_t   immediate;  /* ret N: file offset of N; NOWHERE for a plain ret */
};

/* Bytes after the opcode taken by ModRM, SIB and displacement. */
static size_t modrmLength(Reader* r, size_t at, bool address16)
{
    uint32_t modrm = read8(r, at);
    uint32_t mod = modrm >> 6, rm = modrm & 7;
    // mod 3 names a register, so no memory operand follows. In 32-bit form rm 4 adds a SIB byte,
    // and mod 1 or 2 adds 1 or 4 bytes of displacement. For 8B 44 24 04, the ModRM byte 44 has mod
    // 1 and rm 4, and the length is 1 + 1 + 1 = 3.
    if (mod == 3) return 1;
    if (address16) {
        if (mod == 0) return rm == 6 ? 3 : 1;
        return mod == 1 ? 2 : 3;
    }
    size_t n = 1;
    if (rm == 4) {
        uint32_t sib = read8(r, at + 1);
        n++;
        // With mod 0, a base of 5 means no base register but a 32-bit displacement, just as rm 5
        // does without a SIB byte. Missing this would put the following instructions out of step
        // by four bytes.
        if (mod == 0 && (sib & 7) == 5) return n + 4;
    }
    if (mod == 0) return rm == 5 ? n + 4 : n;
    return mod == 1 ? n + 1 : n + 4;
}

// Works in three steps: prefixes, opcode, then the operand bytes, with `at` moving along so that
// the length is simply the distance covered. A wrong length would make the rest of the path decode
// as nonsense, so opcodes outside the table become FLOW_UNKNOWN and end the check with a failure.
static Instruction decodeInstruction(Reader* r, size_t start)
{
    Instruction in = {0, FLOW_NEXT, 0, 0, NOWHERE};
    size_t at = start;
    bool operand16 = false, address16 = false;
    // Fifteen bytes is the processor's limit for one instruction. Of the prefixes, only 66 and 67
    // matter here, since they change the size of immediates and of addresses; the others are
    // skipped.
    for (int i = 0; i < 15; i++) {
        uint32_t b = read8(r, at);
        if (b == 0x66) operand16 = true;
        else if (b == 0x67) address16 = true;
        else if (b == 0xF0 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 || b == 0x3E ||
                 b == 0x26 || b == 0x64 || b == 0x65) {}
        else break;
        at++;
    }
    size_t immFull = operand16 ? 2 : 4;
    uint32_t op = read8(r, at++);
    // The ModRM length must be read at the current position before the immediate is added, and so
    // any look at the ModRM byte itself has to come before this call.
    auto withModrm = [&](size_t imm) { at += modrmLength(r, at, address16) + imm; };
    auto relative = [&](size_t width, FlowKind kind) {
        // A jump counts from the end of its own instruction, so `at` moves first. EB 05 at offset
        // 0x400 leads to 0x402 + 5 = 0x407, and EB FE, with -2, back to 0x400. Adding to file
        // offsets matches the image as long as the jump stays in one section, where offset and
        // address differ by a constant.
        int32_t rel = width == 1 ? (int8_t)read8(r, at) : (int32_t)read32(r, at);
        at += width;
        in.flow = kind;
        in.target = (int64_t)at + rel;
    };

    // The two-byte opcodes. Those not listed are taken to have a ModRM byte and no immediate,
    // which is the common form, so the lists name the exceptions: no operand bytes, an extra
    // immediate byte, a jump, or an undefined code.
    if (op == 0x0F) {
        uint32_t op2 = read8(r, at++);
        if (op2 == 0x38) { at++; withModrm(0); }
        else if (op2 == 0x3A) { at++; withModrm(1); }
        else if (op2 >= 0x80 && op2 <= 0x8F) relative(4, FLOW_BRANCH);
        else if (op2 == 0x0B) in.flow = FLOW_STOP;                          /* ud2 */
        else if ((op2 >= 0x30 && op2 <= 0x37) || op2 == 0x05 || op2 == 0x06 || op2 == 0x07 ||
                 op2 == 0x08 || op2 == 0x09 || op2 == 0x0E || op2 == 0x77 || op2 == 0xA0 ||
                 op2 == 0xA1 || op2 == 0xA2 || op2 == 0xA8 || op2 == 0xA9 || op2 == 0xAA ||
                 (op2 >= 0xC8 && op2 <= 0xCF)) {}
        else if (op2 == 0x70 || op2 == 0x71 || op2 == 0x72 || op2 == 0x73 || op2 == 0xA4 ||
                 op2 == 0xAC || op2 == 0xBA || op2 == 0xC2 || op2 == 0xC4 || op2 == 0xC5 ||
                 op2 == 0xC6)
            withModrm(1);
        else if (op2 == 0x04 || op2 == 0x0A || op2 == 0x0C || op2 == 0x24 || op2 == 0x25 ||
                 op2 == 0x26 || op2 == 0x27 || op2 == 0x36 || op2 == 0x39 || op2 == 0x3B ||
                 (op2 >= 0x3C && op2 <= 0x3F) || op2 == 0xA6 || op2 == 0xA7 || op2 == 0xFF)
            in.flow = FLOW_UNKNOWN;
        else withModrm(0);
    } else if (op < 0x40) {
        // The eight arithmetic groups share one layout by the low three bits: 0 to 3 take a ModRM
        // byte, 4 an 8-bit immediate, 5 a full one, and 6 and 7 are single bytes.
        uint32_t low = op & 7;
        if (low < 4) withModrm(0);
        else if (low == 4) at += 1;
        else if (low == 5) at += immFull;
        /* 06 07 0E 16 17 1E 1F 27 2F 37 3F: one byte (the segment prefixes
        ** were taken above) */
    } else if (op < 0x60) {
    } else if (op == 0x60 || op == 0x61 || (op >= 0x6C && op <= 0x6F)) {
    } else if (op == 0x62 || op == 0x63) withModrm(0);
    else if (op == 0x68) at += immFull;
    else if (op == 0x69) withModrm(immFull);
    else if (op == 0x6A) at += 1;
    else if (op == 0x6B) withModrm(1);
    else if (op >= 0x70 && op <= 0x7F) relative(1, FLOW_BRANCH);
    else if (op == 0x80 || op == 0x82 || op == 0x83) withModrm(1);
    else if (op == 0x81) withModrm(immFull);
    else if (op >= 0x84 && op <= 0x8F) withModrm(0);
    else if (op >= 0x90 && op <= 0x9F && op != 0x9A) {}
    else if (op >= 0xA0 && op <= 0xA3) at += address16 ? 2 : 4;
    else if (op >= 0xA4 && op <= 0xA7) {}
    else if (op == 0xA8) at += 1;
    else if (op == 0xA9) at += immFull;
    else if (op >= 0xAA && op <= 0xAF) {}
    else if (op >= 0xB0 && op <= 0xB7) at += 1;
    else if (op >= 0xB8 && op <= 0xBF) at += immFull;
    else if (op == 0xC0 || op == 0xC1 || op == 0xC6) withModrm(1);
    else if (op == 0xC7) withModrm(immFull);
    else if (op == 0xC2) {
        in.flow = FLOW_RETURN;
        // Keeps the place of N, not only its value, because selfTest patches the promised count
        // there. N is a 16-bit little-endian number, so this is its low byte.
        in.immediate = at;
        in.popBytes = read16(r, at);
        at += 2;
    } else if (op == 0xC3) in.flow = FLOW_RETURN;
    else if (op == 0xC4 || op == 0xC5) withModrm(0);
    else if (op == 0xC8) at += 3;
    else if (op == 0xC9) {}
    else if (op == 0xCC || op == 0xF4) in.flow = FLOW_STOP;
    else if (op == 0xCD || op == 0xD4 || op == 0xD5 || (op >= 0xE4 && op <= 0xE7)) at += 1;
    else if (op >= 0xD0 && op <= 0xD3) withModrm(0);
    else if (op >= 0xD8 && op <= 0xDF) withModrm(0);
    else if (op == 0xD6 || op == 0xD7 || op == 0xCE || (op >= 0xEC && op <= 0xEF)) {}
    else if (op >= 0xE0 && op <= 0xE3) relative(1, FLOW_BRANCH);
    else if (op == 0xE8) at += 4;                                   /* call: returns here */
    else if (op == 0xE9) relative(4, FLOW_JUMP);
    else if (op == 0xEB) relative(1, FLOW_JUMP);
    else if (op == 0xF1 || op == 0xF5 || (op >= 0xF8 && op <= 0xFD)) {}
    else if (op == 0xF6 || op == 0xF7) {
        // The middle three bits of the ModRM byte select the operation, and only 0 and 1 (test)
        // carry an immediate. F7 C0 is followed by four bytes, while F7 D8, with 3 in those bits,
        // has none. They are read before withModrm moves on.
        uint32_t reg = read8(r, at) >> 3 & 7;
        withModrm(reg < 2 ? (op == 0xF6 ? 1 : immFull) : 0);
    } else if (op == 0xFE) withModrm(0);
    else if (op == 0xFF) {
        // Operations 2 and 3 are calls and 6 is a push, which continue with the next instruction.
        // 4 and 5 jump to an address held in a register or memory, which cannot be known from the
        // file, so the path is given up rather than cut short unnoticed.
        uint32_t reg = read8(r, at) >> 3 & 7;
        withModrm(0);
        if (reg == 4 || reg == 5) in.flow = FLOW_UNKNOWN;          /* jump through memory */
        if (reg == 7) in.flow = FLOW_UNKNOWN;
    } else in.flow = FLOW_UNKNOWN;   /* far calls, jumps and returns, and the rest */

    in.length = at - start;
    // A zero read past the end would decode as a valid opcode, so the flag overrides whatever was
    // decoded.
    if (r->bad) in.flow = FLOW_UNKNOWN;
    return in;
}

struct ReturnSite {
    size_t   at;         /* file offset of the ret */
    uint32_t popBytes;
    size_t   immediate;  /* file offset of N in `ret N`, NOWHERE for a plain ret */
};

/* Follows an export's code and collects every return it reaches.  False, with
** a line in `fail`, when the code cannot be followed. */
static bool followReturns(const Bytes& bytes, const PeFile& pe, uint32_t rva,
                          const std::string& name, std::vector<ReturnSite>* out, Failures* fail)
{
    Reader r = {&bytes, false};
    // Tests a file offset, not an address. The smaller of the raw and virtual size is taken
    // because raw bytes past the virtual size are padding of the file and not part of the code.
    auto executable = [&](size_t offset) {
        for (const Section& s : pe.sections)
            if ((s.characteristics & SCN_EXECUTE) && offset >= s.rawOffset &&
                offset - s.rawOffset < std::min(s.rawSize, std::max(s.virtualSize, 1u)))
                return true;
        return false;
    };
    size_t entry = fileOffset(pe, rva);
    if (entry == NOWHERE || !executable(entry)) {
        fail->push_back("export " + name + " is not code in the file");
        return false;
    }
    // Start offsets still to be followed. A path is walked until it returns, jumps, stops or meets
    // known code; the targets met on the way wait here. The order does not matter, since each
    // start offset is decoded once.
    std::vector<size_t> pending = {entry};
    std::vector<size_t> seen;
    // Counts instructions per export over all its paths. It bounds the work when decoding strays
    // into data, and keeps the linear search through `seen` affordable.
    int budget = 20000;
    while (!pending.empty()) {
        size_t at = pending.back();
        pending.pop_back();
        while (true) {
            // Ends loops and joins paths that meet again. The test comes before the budget is
            // charged, so reaching code already followed costs nothing.
            if (std::find(seen.begin(), seen.end(), at) != seen.end()) break;
            if (--budget < 0) {
                fail->push_back("export " + name + ": its code runs on too long to follow");
                return false;
            }
            if (!executable(at)) {
                fail->push_back("export " + name + ": its code leaves the executable section");
                return false;
            }
            seen.push_back(at);
            Instruction in = decodeInstruction(&r, at);
            if (in.flow == FLOW_UNKNOWN) {
                char line[160];
                snprintf(line, sizeof line,
                         "export %s: cannot follow the instruction at file offset %zu (byte 0x%02X)",
                         name.c_str(), at, at < bytes.size() ? bytes[at] : 0);
                fail->push_back(line);
                return false;
            }
            if (in.flow == FLOW_RETURN) {
                // The path ends here, but others may still wait, and each return is recorded: a
                // function with two exits must promise the same count at both.
                out->push_back({at, in.popBytes, in.immediate});
                break;
            }
            // Code that stops on purpose, such as an int3 after a call that does not come back,
            // has no return to judge. The path ends without a failure.
            if (in.flow == FLOW_STOP) break;
            if (in.flow == FLOW_JUMP || in.flow == FLOW_BRANCH) {
                // A backward jump near the start of the file can go below zero, which the unsigned
                // offsets cannot hold. Targets past the end need no test here; executable refuses
                // them when their turn comes.
                if (in.target < 0) {
                    fail->push_back("export " + name + ": a jump leaves the file");
                    return false;
                }
                // For a conditional jump both ways count: the target is queued and the walk goes
                // on below with the next instruction. A plain jump has no next instruction, so
                // that path ends. Jumps into another function are followed too, and its returns
                // count as this export's.
                pending.push_back((size_t)in.target);
                if (in.flow == FLOW_JUMP) break;
            }
            at += in.length;
        }
    }
    // Without this, an export whose paths end in stops or endless loops would bring no return to
    // compare and pass unnoticed. The caller hands in an empty list for each export.
    if (out->empty()) {
        fail->push_back("export " + name + " never returns");
        return false;
    }
    return true;
}

/* N of a decorated name _Name@N; -1 when the name has none. */
static long decoratedArgumentBytes(const std::string& name)
{
    // The search runs from the end, so an earlier @ in the name does no harm.
    // "_ApiClientNotify@16" gives 16 and "_ApiClientShutdown@0" gives 0, which is why a missing
    // number needs -1 instead of 0.
    size_t at = name.rfind('@');
    if (at == std::string::npos || at + 1 == name.size()) return -1;
    long n = 0;
    for (size_t i = at + 1; i < name.size(); i++) {
        if (!isdigit((unsigned char)name[i])) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

/* The return sites of every export, found by name. */
static bool exportReturns(const Bytes& bytes, std::vector<std::pair<Export, std::vector<ReturnSite>>>* out,
                          Failures* fail)
{
    PeFile pe;
    std::vector<Export> exports;
    uint32_t functionCount = 0;
    if (!parsePe(bytes, &pe, fail) || !readExports(bytes, pe, &exports, &functionCount, fail))
        return false;
    if (pe.machine != 0x14C) {
        fail->push_back("not a 32-bit x86 image: its returns are not checked");
        return false;
    }
    for (const Export& e : exports) {
        std::vector<ReturnSite> sites;
        // An export that cannot be followed leaves its line in `fail` and is left out of the list,
        // but the others are still examined and the result stays true.
        if (followReturns(bytes, pe, e.function, e.name, &sites, fail)) out->push_back({e, sites});
    }
    return true;
}

static void checkExportReturns(const Bytes& bytes, Failures* fail)
{
    std::vector<std::pair<Export, std::vector<ReturnSite>>> all;
    if (!exportReturns(bytes, &all, fail)) return;
    for (const auto& entry : all) {
        long promised = decoratedArgumentBytes(entry.first.name);
        if (promised < 0) {
            fail->push_back("export " + entry.first.name + " has no @N in its name");
            continue;
        }
        for (const ReturnSite& site : entry.second) {
            // A plain ret carries popBytes 0, so it agrees with a name ending in @0 without a case
            // of its own. Every return site is compared, since a wrong count on a single path is
            // enough to unbalance the caller's stack.
            if ((long)site.popBytes == promised) continue;
            fail->push_back("export " + entry.first.name + " returns with ret " +
                            std::to_string(site.popBytes) + " at file offset " +
                            std::to_string(site.at) + ", not ret " + std::to_string(promised));
        }
    }
}

/* The resource `type`/`name`, exactly once and in U.S. English; NULL when not. */
static const Resource* findResource(const std::vector<Resource>& all, uint32_t type,
                                    const char* name, Failures* fail)
{
    const Resource* found = nullptr;
    int n = 0;
    // Counts matches in any language, so a second copy in another language is reported as a
    // duplicate as well as for its language. The pointer returned leads into `all` and is good
    // only while that vector is unchanged.
    for (const Resource& r : all) {
        if (!sameId(r.type, type) || !sameId(r.name, name)) continue;
        n++;
        found = &r;
        if (r.language != US_ENGLISH)
            fail->push_back("resource " + std::to_string(type) + "/" + name + " has language " +
                            std::to_string(r.language));
    }
    if (n != 1) {
        fail->push_back("resource " + std::to_string(type) + "/" + name + " found " +
                        std::to_string(n) + " times");
        return nullptr;
    }
    // In the wrong language the failure has been recorded above; NULL spares the caller a
    // comparison of contents on top of it.
    return found->language == US_ENGLISH ? found : nullptr;
}

/* Types 5 and 500 hold the three dialogs and nothing else. */
static void checkNoStrayDialogs(const std::vector<Resource>& all, uint32_t type, Failures* fail)
{
    for (const Resource& r : all) {
        if (!sameId(r.type, type)) continue;
        bool known = false;
        for (const DialogRow& d : dialogs) known = known || sameId(r.name, d.name);
        if (!known) fail->push_back("unexpected resource " + std::to_string(type) + "/" +
                                    describe(r.name));
    }
}

static void checkDescriptions(const Bytes& bytes, const std::vector<Resource>& all,
                              Failures* fail)
{
    checkNoStrayDialogs(all, ITEM_DESCRIPTION, fail);
    for (const DialogRow& d : dialogs) {
        Bytes want = expectedDescription(d);
        // Tests the tool's own table, not the file: the length written in the row must agree with
        // the bytes built from it, so a slip in editing a row shows up under its own message.
        if (want.size() != d.descriptionLength)
            fail->push_back(std::string("pecheck's own table for ") + d.name + " builds " +
                            std::to_string(want.size()) + " bytes");
        const Resource* r = findResource(all, ITEM_DESCRIPTION, d.name, fail);
        if (!r) continue;
        if (r->size != want.size())
            fail->push_back(std::string("item description ") + d.name + " is " +
                            std::to_string(r->size) + " bytes, not " +
                            std::to_string(want.size()));
        // After a difference in length the common part is still compared, because the first
        // differing byte tells where a record was added or lost. Only that first one is reported,
        // as everything after an inserted byte would differ too.
        size_t n = std::min(r->size, want.size());
        for (size_t i = 0; i < n; i++) {
            if (bytes[r->data + i] == want[i]) continue;
            char line[128];
            snprintf(line, sizeof line, "item description %s: byte %zu is 0x%02X, not 0x%02X",
                     d.name, i, bytes[r->data + i], want[i]);
            fail->push_back(line);
            break;
        }
    }
}

struct ExpectedControl {
    uint16_t    id, atom;
    uint32_t    style;
    int16_t     x, y, cx, cy;
    const char* text;
};

/* The controls of a dialog in template order: list box, hidden label, buttons. */
static std::vector<ExpectedControl> expectedControls(const DialogRow& d)
{
    // The order differs from that of the item description, which goes by id. Here the list box is
    // item 0, the label 1 and the buttons follow, so the fourth button of EXPRLIB is item 5; the
    // self-test table uses these positions.
    std::vector<ExpectedControl> c;
    c.push_back({d.listId, ATOM_LISTBOX, LISTBOX_STYLE, 2, 5, 82, 98, ""});
    c.push_back({d.labelId, ATOM_STATIC, LABEL_STYLE, 0, 0, 0, 0, ""});
    for (int i = 0; i < d.buttonCount; i++) {
        const ButtonRow& b = d.buttons[i];
        c.push_back({b.id, ATOM_BUTTON,
                     i == 0 ? (uint32_t)DEFAULT_BUTTON_STYLE : (uint32_t)BUTTON_STYLE,
                     2, b.y, 82, 12, b.text});
    }
    return c;
}

static void expectEqual(Failures* fail, const std::string& what, long got, long want)
{
    if (got != want)
        fail->push_back(what + " is " + std::to_string(got) + ", not " + std::to_string(want));
}

static void expectText(Failures* fail, const std::string& what, const std::string& got,
                       const std::string& want)
{
    if (got != want) fail->push_back(what + " is \"" + got + "\", not \"" + want + "\"");
}

// Compares field by field where checkDescriptions compares bytes, so each difference is named. A
// template that does not decode gets one line and is skipped, since its fields would mean little.
static void checkTemplates(const Bytes& bytes, const std::vector<Resource>& all, Failures* fail)
{
    checkNoStrayDialogs(all, RT_DIALOG_TYPE, fail);
    for (const DialogRow& d : dialogs) {
        const Resource* r = findResource(all, RT_DIALOG_TYPE, d.name, fail);
        if (!r) continue;
        std::string w = std::string("dialog ") + d.name;
        DialogTemplate t;
        if (!decodeTemplate(bytes, r->data, r->size, &t)) {
            fail->push_back(w + " does not decode as a dialog template");
            continue;
        }
        if (t.style != DIALOG_STYLE)
            fail->push_back(w + " style is " + hex(t.style) + ", not " + hex(DIALOG_STYLE));
        expectEqual(fail, w + " extended style", t.exStyle, 0);
        expectEqual(fail, w + " x", t.x, 0);
        expectEqual(fail, w + " y", t.y, 0);
        expectEqual(fail, w + " width", t.cx, DIALOG_WIDTH);
        expectEqual(fail, w + " height", t.cy, d.height);
        if (t.menu.isOrdinal || !t.menu.text.empty()) fail->push_back(w + " has a menu");
        if (t.cls.isOrdinal || !t.cls.text.empty()) fail->push_back(w + " has its own class");
        expectText(fail, w + " caption", t.title, d.caption);
        expectEqual(fail, w + " font size", t.points, FONT_POINTS);
        expectText(fail, w + " font", t.face, fontFace);
        // Up to three bytes are accepted as padding to a 4-byte boundary. The unsigned subtraction
        // cannot wrap, because decodeTemplate succeeds only when end is at most the size.
        if (r->size - t.end >= 4) fail->push_back(w + " has bytes after its last control");
        std::vector<ExpectedControl> want = expectedControls(d);
        expectEqual(fail, w + " control count", t.count, (long)want.size());
        // Bounded by both lists: when the counts differ, that is already reported and the controls
        // present in both are still compared in order.
        for (size_t i = 0; i < want.size() && i < t.items.size(); i++) {
            const DialogItem& it = t.items[i];
            const ExpectedControl& e = want[i];
            std::string c = w + " control " + std::to_string(i);
            expectEqual(fail, c + " id", it.id, e.id);
            if (it.style != e.style)
                fail->push_back(c + " style is " + hex(it.style) + ", not " + hex(e.style) +
                                (e.atom == ATOM_LISTBOX && (it.style & LBS_SORT_BIT)
                                     ? " (LBS_SORT: the list box would reorder the labels)"
                                     : ""));
            expectEqual(fail, c + " extended style", it.exStyle, 0);
            expectEqual(fail, c + " x", it.x, e.x);
            expectEqual(fail, c + " y", it.y, e.y);
            expectEqual(fail, c + " width", it.cx, e.cx);
            expectEqual(fail, c + " height", it.cy, e.cy);
            if (!it.cls.isOrdinal) fail->push_back(c + " class is the string " + it.cls.text);
            else expectEqual(fail, c + " class atom", it.cls.ordinal, e.atom);
            if (it.title.isOrdinal) fail->push_back(c + " text is an ordinal");
            else expectText(fail, c + " text", it.title.text, e.text);
            expectEqual(fail, c + " creation data", it.creationBytes, 0);
        }
    }
}

static bool peResources(const Bytes& bytes, std::vector<Resource>* all, Failures* fail)
{
    PeFile pe;
    return parsePe(bytes, &pe, fail) && readPeResources(bytes, pe, all, fail);
}

/* ---------------------------------------------------------------------------
** The version resource: nested blocks of {length, value length, type (1 text,
** 0 binary), key}, then the value and the child blocks, each on a 4-byte
** boundary from the start of the resource.
*/
struct VersionBlock {
    std::string key;
    // For a block with text, valueBytes is already in bytes, so value + valueBytes is the end of
    // the value in either kind.
    size_t      value, valueBytes;  /* file offset and length of the value */
    size_t      children, end;      /* the child blocks lie between the two */
    bool        isText;
};

static size_t alignInResource(size_t start, size_t at)
{
    // Rounds the distance from the start of the resource, not the file offset, so the result holds
    // wherever the resource lies. With start 0x1002 and at 0x1028 the distance 38 becomes 40,
    // giving 0x102A.
    return start + ((at - start + 3) & ~(size_t)3);
}

/* The block at `at`, which must end by `limit`. */
static bool readVersionBlock(Reader* r, size_t start, size_t at, size_t limit, VersionBlock* b)
{
    uint32_t length = read16(r, at), valueLength = read16(r, at + 2);
    b->isText = read16(r, at + 4) == 1;
    // A length of at least 6 covers the three words of the header and makes sure versionChildren
    // moves forward. The limit is the end of the enclosing block, so a child cannot reach past its
    // parent.
    if (r->bad || length < 6 || at + length > limit) return false;
    size_t p = 0;
    b->key = readUtf16(r, at + 6, -1, &p);
    b->value = alignInResource(start, p);
    /* a text's value length counts UTF-16 units, a binary one's bytes */
    b->valueBytes = b->isText ? 2 * (size_t)valueLength : valueLength;
    // For the root, the 6 bytes of header and 32 of the key "VS_VERSION_INFO" end at 38, so the
    // value starts at 40; its 52 bytes end at 92, where the children begin. In a block without
    // children this offset can pass the end, which versionChildren takes as an empty list.
    b->children = alignInResource(start, b->value + b->valueBytes);
    b->end = at + length;
    return !r->bad && b->value + b->valueBytes <= b->end;
}

/* The child blocks of `parent`; false when one is damaged. */
static bool versionChildren(Reader* r, size_t start, const VersionBlock& parent,
                            std::vector<VersionBlock>* out)
{
    // Steps from the end of one block, rounded up, to the next. Blocks read before a damaged one
    // stay in `out`, so a false result does not mean the list is empty.
    for (size_t at = parent.children; at < parent.end;) {
        VersionBlock b;
        if (!readVersionBlock(r, start, at, parent.end, &b)) return false;
        out->push_back(b);
        at = alignInResource(start, b.end);
    }
    return true;
}

/* The value of the text `key` in the version resource `r`, with the offset of
** its first unit in `at`; false when the table or the text is missing. */
static bool versionText(const Bytes& bytes, const Resource& res, const char* key,
                        std::string* value, size_t* at)
{
    Reader r = {&bytes, false};
    VersionBlock root;
    std::vector<VersionBlock> infos, tables, texts;
    if (!readVersionBlock(&r, res.data, res.data, res.data + res.size, &root) ||
        !versionChildren(&r, res.data, root, &infos))
        return false;
    for (const VersionBlock& info : infos) {
        // Descends by key at each level: the string block, then the table for the expected
        // language and code page, then the text. Blocks with other keys are passed over.
        if (info.key != "StringFileInfo") continue;
        if (!versionChildren(&r, res.data, info, &tables)) return false;
        for (const VersionBlock& table : tables) {
            if (!equalsIgnoringCase(table.key, versionStringTable)) continue;
            if (!versionChildren(&r, res.data, table, &texts)) return false;
            for (const VersionBlock& text : texts) {
                if (text.key != key) continue;
                /* the value's length counts its closing NUL */
                *value = readUtf16(&r, text.value, -1, nullptr);
                *at = text.value;
                return !r.bad;
            }
        }
    }
    return false;
}

/* The DLL's one version resource; NULL (and a failure) when not. */
static const Resource* findVersionResource(const std::vector<Resource>& all, Failures* fail)
{
    // Stricter on the count than on the rest: a wrong name or language is recorded as a failure,
    // but the resource is still returned so that its contents can be checked.
    const Resource* found = nullptr;
    int n = 0;
    for (const Resource& r : all) {
        if (!sameId(r.type, RT_VERSION_TYPE)) continue;
        n++;
        found = &r;
        if (!sameId(r.name, VERSION_RESOURCE_NAME))
            fail->push_back("version resource named " + describe(r.name) + ", not 1");
        if (r.language != US_ENGLISH)
            fail->push_back("version resource has language " + std::to_string(r.language));
    }
    if (n != 1) {
        fail->push_back("version resource found " + std::to_string(n) + " times");
        return nullptr;
    }
    return found;
}

/* The words of a version "A.B[.C[.D]]" as the fixed part holds them. */
static void versionWords(const char* text, uint32_t* high, uint32_t* low)
{
    unsigned part[4] = {0, 0, 0, 0};
    sscanf(text, "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]);
    *high = part[0] << 16 | part[1];
    *low = part[2] << 16 | part[3];
}

/* The resource set (the six dialog resources, the version resource, nothing
** else) and what the version resource says. */
static void checkVersion(const Bytes& bytes, const std::vector<Resource>& all, Failures* fail)
{
    // Judged here for the whole file, while stray names within the two dialog types are left to
    // checkNoStrayDialogs. The `res` mode does not come this way.
    for (const Resource& r : all)
        if (!sameId(r.type, RT_DIALOG_TYPE) && !sameId(r.type, ITEM_DESCRIPTION) &&
            !sameId(r.type, RT_VERSION_TYPE))
            fail->push_back("unexpected resource " + describe(r.type) + "/" + describe(r.name));
    const Resource* res = findVersionResource(all, fail);
    if (!res) return;

    Reader r = {&bytes, false};
    VersionBlock root;
    // The value must have exactly the length of the fixed part before its fields are read at set
    // offsets below; otherwise the reads could fall into the blocks that follow.
    if (!readVersionBlock(&r, res->data, res->data, res->data + res->size, &root) ||
        root.key != "VS_VERSION_INFO" || root.valueBytes != FIXED_INFO_BYTES) {
        fail->push_back("the version resource does not begin with VS_VERSION_INFO and its "
                        "fixed part");
        return;
    }
    size_t f = root.value;
    uint32_t high = 0, low = 0;
    versionWords(expectedVersion, &high, &low);
    if (read32(&r, f) != FIXED_INFO_SIGNATURE)
        fail->push_back("the version's fixed part has signature " + hex(read32(&r, f)));
    // Offsets into the standard fixed part, each field a 32-bit number. The version pairs hold the
    // more significant part in the upper word, so a minor version lies in the two bytes at 8 and
    // at 16.
    const struct {
        const char* what;
        size_t      at;
        uint32_t    want;
    } fixed[] = {
        {"file version, high word pair", 8, high},     {"file version, low word pair", 12, low},
        {"product version, high word pair", 16, high}, {"product version, low word pair", 20, low},
        {"file flags", 28, 0},                         {"operating system", 32, VOS_NT_WINDOWS32},
        {"file type", 36, VFT_DLL},
    };
    for (const auto& field : fixed)
        if (read32(&r, f + field.at) != field.want)
            fail->push_back(std::string("version resource ") + field.what + " is " +
                            hex(read32(&r, f + field.at)) + ", not " + hex(field.want));

    std::vector<VersionBlock> infos, tables, texts, vars;
    if (!versionChildren(&r, res->data, root, &infos)) {
        fail->push_back("the version resource's blocks are damaged");
        return;
    }
    std::vector<std::string> infoKeys;
    for (const VersionBlock& info : infos) {
        infoKeys.push_back(info.key);
        if (info.key == "StringFileInfo") versionChildren(&r, res->data, info, &tables);
        if (info.key == "VarFileInfo") versionChildren(&r, res->data, info, &vars);
    }
    // Compares the whole list of keys, so a missing, additional or reordered block fails alike.
    if (infoKeys != std::vector<std::string>{"StringFileInfo", "VarFileInfo"})
        fail->push_back("the version resource lacks StringFileInfo then VarFileInfo");
    // The size is tested first, so tables[0] is touched only when there is exactly one table.
    if (tables.size() != 1 || !equalsIgnoringCase(tables[0].key, versionStringTable)) {
        fail->push_back(std::string("the version texts are not one table ") + versionStringTable);
    } else {
        versionChildren(&r, res->data, tables[0], &texts);
        // The count and the search by key below work together: six texts in the table and six
        // different keys found leave no room for another one.
        if (texts.size() != sizeof versionStrings / sizeof versionStrings[0])
            fail->push_back("the version table has " + std::to_string(texts.size()) +
                            " texts, not " +
                            std::to_string(sizeof versionStrings / sizeof versionStrings[0]));
        for (const auto& want : versionStrings) {
            std::string value;
            size_t at = 0;
            const char* expected = want.value[0] ? want.value : expectedVersion;
            if (!versionText(bytes, *res, want.key, &value, &at))
                fail->push_back(std::string("the version text ") + want.key + " is missing");
            else
                expectText(fail, std::string("the version text ") + want.key, value, expected);
        }
    }
    // Exactly four bytes means one language and code page pair. Read as a little-endian number,
    // the language is the low word and the code page the high one: 0x0409 and 0x04B0.
    if (vars.size() != 1 || vars[0].key != "Translation" || vars[0].valueBytes != 4 ||
        read32(&r, vars[0].value) != TRANSLATION_US_UNICODE)
        fail->push_back("the version's translation is not U.S. English in Unicode");
    // One test at the end covers the reads made through this reader; versionText uses a reader of
    // its own and reports through its result.
    if (r.bad) fail->push_back("the version resource runs outside the file");
}

static void checkPeVersion(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    if (peResources(bytes, &all, fail)) checkVersion(bytes, all, fail);
}

static void checkPeDescriptions(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    if (peResources(bytes, &all, fail)) checkDescriptions(bytes, all, fail);
}

static void checkPeTemplates(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    if (peResources(bytes, &all, fail)) checkTemplates(bytes, all, fail);
}

static void checkResFile(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    // A damaged file ends the check here, so resources read before the damage are not judged. The
    // dialog checks are the same ones the DLL goes through.
    if (!readResFile(bytes, &all, fail)) return;
    checkDescriptions(bytes, all, fail);
    checkTemplates(bytes, all, fail);
}

/* ---------------------------------------------------------------------------
** Self-test: each check must notice a patched copy of the DLL.
*/
typedef void (*Check)(const Bytes&, Failures*);

/* A file offset to patch, found through the readers; NOWHERE when absent. */
static size_t exportNameByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    std::vector<Export> ex;
    uint32_t n = 0;
    if (!parsePe(b, &pe, &f) || !readExports(b, pe, &ex, &n, &f) || ex.empty()) return NOWHERE;
    // The fifth character is the C in "_ApiClient", the beginning shared by all expected names, so
    // it does not matter which export comes first. Flipping its lowest bit gives "_ApiBlient...",
    // an unexpected name, and leaves the expected one missing.
    return ex[0].nameOffset + 4;
}

static size_t importDllByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    std::vector<Import> im;
    if (!parsePe(b, &pe, &f) || !readImports(b, pe, &im, &f)) return NOWHERE;
    // Points at the first letter of the name, which the patch turns from K into X (0x4B ^ 0x13 =
    // 0x58). A flip of 0x20 would change only the case, and the comparison would not notice it.
    for (const Import& i : im)
        if (equalsIgnoringCase(i.dll, "KERNEL32.dll")) return i.dllOffset;
    return NOWHERE;
}

static size_t fileServiceNameByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    std::vector<Import> im;
    if (!parsePe(b, &pe, &f) || !readImports(b, pe, &im, &f)) return NOWHERE;
    // The byte lies just after "Filter", with which all expected names begin. selfTest calls this
    // only after the check has passed, so every import here has a name and the last offset is a
    // real one.
    for (const Import& i : im)
        if (equalsIgnoringCase(i.dll, "FMDBMS32.dll") && !i.functionOffsets.empty())
            return i.functionOffsets.back() + 6;
    return NOWHERE;
}

static const Resource* peResource(const Bytes& b, uint32_t type, const char* name,
                                  std::vector<Resource>* all)
{
    // Failures gathered here are thrown away; the locators answer with NOWHERE instead. The
    // pointer leads into the caller's vector, which is why `all` is passed in and not local.
    Failures f;
    if (!peResources(b, all, &f)) return nullptr;
    for (const Resource& r : *all)
        if (sameId(r.type, type) && sameId(r.name, name)) return &r;
    return nullptr;
}

static size_t resourceByte(const Bytes& b, uint32_t type, const char* name, size_t at)
{
    std::vector<Resource> all;
    const Resource* r = peResource(b, type, name, &all);
    // A position past the end of the resource counts as not found, so a patch cannot land in a
    // neighbouring resource.
    return r && at < r->size ? r->data + at : NOWHERE;
}

static size_t languageByte(const Bytes& b, uint32_t type, const char* name)
{
    std::vector<Resource> all;
    const Resource* r = peResource(b, type, name, &all);
    return r ? r->languageEntry : NOWHERE;
}

/* Offset of control `item`'s field at `field` in a template. */
static size_t templateItemByte(const Bytes& b, const char* name, int item, size_t field)
{
    std::vector<Resource> all;
    const Resource* r = peResource(b, RT_DIALOG_TYPE, name, &all);
    if (!r) return NOWHERE;
    // Works on a copy for the same reason as decodeTemplate: the rounding to 4 bytes must count
    // from the start of the template.
    Bytes own(b.begin() + r->data, b.begin() + r->data + r->size);
    Reader rd = {&own, false};
    NameOrOrdinal skip;
    size_t p = readNameOrOrdinal(&rd, 18, &skip);
    p = readNameOrOrdinal(&rd, p, &skip);
    readUtf16(&rd, p, -1, &p);
    // Steps over the font size and face without looking at the style bit, and the loop below takes
    // 2 bytes of creation data per control. Both hold because selfTest has seen checkTemplates
    // pass on this DLL first.
    readUtf16(&rd, p + 2, -1, &p);
    for (int i = 0;; i++) {
        p = (p + 3) & ~(size_t)3;
        // Leaves the loop here and nowhere else, so item must be 0 or more. For item 5 and field
        // 10 the result is the low byte of the sixth control's y, and field 20 is the class atom
        // after its 0xFFFF mark.
        if (i == item) return rd.bad ? NOWHERE : r->data + p + field;
        p = readNameOrOrdinal(&rd, p + 18, &skip);
        p = readNameOrOrdinal(&rd, p, &skip);
        p += 2;
    }
}

/* The first unit of the version text `key`. */
static size_t versionTextByte(const Bytes& b, const char* key)
{
    std::vector<Resource> all;
    Failures f;
    if (!peResources(b, &all, &f)) return NOWHERE;
    const Resource* r = findVersionResource(all, &f);
    std::string value;
    size_t at = NOWHERE;
    // Short-circuits in order: no version resource, or no such text, gives NOWHERE, and `at` is
    // read only after versionText has set it.
    return r && versionText(b, *r, key, &value, &at) ? at : NOWHERE;
}

/* A byte of the version resource's fixed part, `at` bytes into it. */
static size_t versionFixedByte(const Bytes& b, size_t at)
{
    std::vector<Resource> all;
    Failures f;
    if (!peResources(b, &all, &f)) return NOWHERE;
    const Resource* r = findVersionResource(all, &f);
    Reader rd = {&b, false};
    VersionBlock root;
    if (!r || !readVersionBlock(&rd, r->data, r->data, r->data + r->size, &root)) return NOWHERE;
    // The same offsets apply as in the table of checkVersion: 16 is the low byte of the product
    // version's minor word, and 36 that of the file type.
    return root.value + at;
}

/* The type-level entry of the dialog templates in the resource tree. */
static size_t dialogTypeEntryByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    if (!parsePe(b, &pe, &f) || pe.dirRva[DIR_RESOURCE] == 0) return NOWHERE;
    size_t base = fileOffset(pe, pe.dirRva[DIR_RESOURCE]);
    Reader r = {&b, false};
    if (base == NOWHERE) return NOWHERE;
    // Repeats the top level of walkResourceDir, because the Resource structs keep the place of the
    // language entry but not that of the type entry.
    unsigned count = read16(&r, base + 12) + read16(&r, base + 14);
    for (unsigned i = 0; i < count && !r.bad; i++)
        if (read32(&r, base + 16 + 8 * i) == RT_DIALOG_TYPE) return base + 16 + 8 * i;
    return NOWHERE;
}

/* The N of the first `ret N` that _ApiClientStartup@4 reaches. */
static size_t startupReturnByte(const Bytes& b)
{
    std::vector<std::pair<Export, std::vector<ReturnSite>>> all;
    Failures f;
    // Exports that could not be followed are missing from the list without making this fail, so
    // the search below still works when another export has a problem.
    if (!exportReturns(b, &all, &f)) return NOWHERE;
    for (const auto& entry : all)
        if (entry.first.name == "_ApiClientStartup@4")
            for (const ReturnSite& site : entry.second)
                if (site.immediate != NOWHERE) return site.immediate;
    return NOWHERE;
}

struct Mutation {
    const char* what;                         /* what the patch breaks */
    Check       check;                        /* the check that must notice */
    // A plain function pointer, so the lambdas in the table must not capture anything; names and
    // offsets are written out inside each one.
    size_t      (*locate)(const Bytes&);      /* the byte to patch */
    uint8_t     flip;                         /* XOR applied to that byte */
};

// The XOR values are chosen for their result: 4 ^ 0x0C = 8 for the return, 0x04 ^ 0x80 = 0x84 in
// the top style byte, 0x01 ^ 0x02 = 0x03 for the sorting list box, 153 ^ 1 = 152, atom 0x82 ^ 1 =
// 0x83, and type 5 ^ 0x13 = 22. Changing an expected value above can require a new one here.
static const Mutation mutations[] = {
    {"an export name", checkExports, exportNameByte, 0x01},
    {"_ApiClientStartup@4 returns with ret 8", checkExportReturns, startupReturnByte, 0x0C},
    {"an imported library's name", checkImportDlls, importDllByte, 0x13},
    {"an FMDBMS32.dll function name", checkFileServiceImports, fileServiceNameByte, 0x01},
    {"DELETE item description, header word", checkPeDescriptions,
     [](const Bytes& b) { return resourceByte(b, ITEM_DESCRIPTION, "DELETE", 2); }, 0x01},
    {"TESSIVAR item description, first record at its odd offset", checkPeDescriptions,
     [](const Bytes& b) { return resourceByte(b, ITEM_DESCRIPTION, "TESSIVAR", 45); }, 0x01},
    {"EXPRLIB item description, last byte", checkPeDescriptions,
     [](const Bytes& b) { return resourceByte(b, ITEM_DESCRIPTION, "EXPRLIB", 175); }, 0x01},
    {"EXPRLIB item description, language", checkPeDescriptions,
     [](const Bytes& b) { return languageByte(b, ITEM_DESCRIPTION, "EXPRLIB"); }, 0x01},
    {"DELETE template style gains WS_POPUP", checkPeTemplates,
     [](const Bytes& b) { return resourceByte(b, RT_DIALOG_TYPE, "DELETE", 3); }, 0x80},
    {"TESSIVAR template list box gains LBS_SORT", checkPeTemplates,
     [](const Bytes& b) { return templateItemByte(b, "TESSIVAR", 0, 0); }, 0x02},
    {"EXPRLIB template Change... moves to y 152", checkPeTemplates,
     [](const Bytes& b) { return templateItemByte(b, "EXPRLIB", 5, 10); }, 0x01},
    {"EXPRLIB template hidden label class atom", checkPeTemplates,
     [](const Bytes& b) { return templateItemByte(b, "EXPRLIB", 1, 20); }, 0x01},
    {"DELETE template language", checkPeTemplates,
     [](const Bytes& b) { return languageByte(b, RT_DIALOG_TYPE, "DELETE"); }, 0x01},
    {"version resource, product name", checkPeVersion,
     [](const Bytes& b) { return versionTextByte(b, "ProductName"); }, 0x01},
    {"version resource, file version text", checkPeVersion,
     [](const Bytes& b) { return versionTextByte(b, "FileVersion"); }, 0x01},
    {"version resource, minor word of the product version", checkPeVersion,
     [](const Bytes& b) { return versionFixedByte(b, 16); }, 0x01},
    {"version resource, file type", checkPeVersion,
     [](const Bytes& b) { return versionFixedByte(b, 36); }, 0x01},
    {"the dialog templates' type turns into 22, a stray resource type", checkPeVersion,
     [](const Bytes& b) { return dialogTypeEntryByte(b); }, 0x13},
};

// Runs each check twice, on the original and on a copy with one byte changed, and wants success
// first and failure second. Skipped patches do not count as faults, so a zero status can also come
// from a run in which some were skipped.
static int selfTest(const Bytes& original)
{
    int faults = 0;
    for (const Mutation& m : mutations) {
        Failures before;
        m.check(original, &before);
        if (!before.empty()) {
            /* A check that already fails proves nothing on a patched copy; its
            ** own test reports the failure. */
            printf("skip  %s: the check fails on the unpatched DLL\n", m.what);
            continue;
        }
        size_t at = m.locate(original);
        // Some locators add to an offset without testing the sum, so the bound is checked here
        // before the byte is written.
        if (at == NOWHERE || at >= original.size()) {
            printf("FAIL  %s: byte to patch not found\n", m.what);
            faults++;
            continue;
        }
        // A fresh copy for each patch keeps the changes from adding up, so a failure can be put
        // down to this one byte.
        Bytes patched = original;
        patched[at] ^= m.flip;
        Failures after;
        // Any failure counts as noticing, not just the intended one. The first line is printed
        // with the result so that a reader can see whether it fits the patch.
        m.check(patched, &after);
        if (after.empty()) {
            printf("FAIL  %s: patch at offset %zu went unnoticed\n", m.what, at);
            faults++;
        } else {
            printf("ok    %s: %s\n", m.what, after[0].c_str());
        }
    }
    return faults ? 1 : 0;
}

/* ---------------------------------------------------------------------------
*/
static bool readFile(const char* path, Bytes* out)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, and ferror tells the two apart.
    // An empty file is read without error, and the checks then reject it.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

/* Modes.  Columns: name on the command line, the check. */
static const struct {
    const char* name;
    Check       check;
} modes[] = {
    {"exports", checkExports},
    {"returns", checkExportReturns},
    {"imports", checkImportDlls},
    {"fmdbms32", checkFileServiceImports},
    {"descriptions", checkPeDescriptions},
    {"templates", checkPeTemplates},
    {"version", checkPeVersion},
    {"res", checkResFile},
};

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: pecheck exports|returns|imports|fmdbms32|descriptions|templates|"
                        "version|self-test DLL\n       pecheck res RESFILE\n");
        return 2;
    }
    Bytes bytes;
    // Comes before the mode is looked up, so an unreadable file is reported even when the name of
    // the check is also wrong; the status is 2 in both cases.
    if (!readFile(argv[2], &bytes)) {
        fprintf(stderr, "pecheck: cannot read %s\n", argv[2]);
        return 2;
    }
    // Stands outside the table of modes because it takes no list of failures and prints its own
    // line for each patch.
    if (strcmp(argv[1], "self-test") == 0) return selfTest(bytes);
    for (const auto& m : modes) {
        if (strcmp(argv[1], m.name) != 0) continue;
        Failures fail;
        m.check(bytes, &fail);
        // Failures are printed only after the check has finished, in the order found, and on
        // standard output; usage and reading errors go to standard error.
        for (const std::string& f : fail) printf("FAIL  %s\n", f.c_str());
        if (fail.empty()) printf("ok    %s %s\n", m.name, argv[2]);
        return fail.empty() ? 0 : 1;
    }
    fprintf(stderr, "pecheck: unknown check %s\n", argv[1]);
    return 2;
}
