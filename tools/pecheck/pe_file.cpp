/* The readers every check shares.  None of them trusts an offset or a count
** it read from the file: a patched or cut copy must give failures.
*/
#include "pe_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

/* ---------------------------------------------------------------------------
** Bounds-checked reading.
*/
static bool inside(const Reader* r, size_t off, size_t n)
{
    // off is compared first, so the subtraction cannot wrap; a test of off + n against the size
    // could, since off may be NOWHERE.
    return off <= r->bytes->size() && r->bytes->size() - off >= n;
}

uint32_t read8(Reader* r, size_t off)
{
    if (!inside(r, off, 1)) { r->bad = true; return 0; }
    return (*r->bytes)[off];
}

uint32_t read16(Reader* r, size_t off)
{
    return read8(r, off) | read8(r, off + 1) << 8;
}

uint32_t read32(Reader* r, size_t off)
{
    return read16(r, off) | read16(r, off + 2) << 16;
}

/* An 8-bit NUL-terminated string; one longer than `limit` counts as bad. */
static std::string readAscii(Reader* r, size_t off, size_t limit = 4096)
{
    std::string s;
    for (size_t i = 0; i < limit; i++) {
        uint32_t c = read8(r, off + i);
        // A failed read gives 0 too, so only `bad` tells a cut string from one that ended at its
        // NUL.
        if (r->bad || c == 0) return s;
        s += (char)c;
    }
    r->bad = true;
    return s;
}

/* A UTF-16 text of `count` units, or NUL-terminated when count is -1; `end`
** gets the offset after it (after the NUL).  Units above 0x7F show as '?'. */
std::string readUtf16(Reader* r, size_t off, long count, size_t* end)
{
    std::string s;
    size_t i = 0;
    for (;; i++) {
        if (count >= 0 && (long)i == count) break;
        // The cap stops a text whose NUL never comes and a count far too large, long before the
        // end of a big file would.
        if (i > 4096) { r->bad = true; break; }
        uint32_t unit = read16(r, off + 2 * i);
        if (r->bad) break;
        // i steps over the NUL so that `end` lands behind it: "AB" at offset 100 meets its NUL at
        // i = 2, i becomes 3 and `end` is 106.
        if (count < 0 && unit == 0) { i++; break; }
        s += unit < 0x80 ? (char)unit : '?';
    }
    if (end) *end = off + 2 * i;
    return s;
}

/* ---------------------------------------------------------------------------
** The PE file: headers, sections and the data directories used here.
*/
bool parsePe(const Bytes& bytes, PeFile* pe, Failures* fail)
{
    Reader r = {&bytes, false};
    if (read16(&r, 0) != 0x5A4D) { fail->push_back("no MZ header"); return false; }
    size_t pe0 = read32(&r, 0x3C);
    if (read32(&r, pe0) != 0x00004550) { fail->push_back("no PE signature"); return false; }
    pe->machine          = (uint16_t)read16(&r, pe0 + 4);
    unsigned nsections   = read16(&r, pe0 + 6);
    pe->symbolTable      = read32(&r, pe0 + 12);
    pe->symbolCount      = read32(&r, pe0 + 16);
    unsigned optSize     = read16(&r, pe0 + 20);
    pe->characteristics  = (uint16_t)read16(&r, pe0 + 22);
    size_t opt           = pe0 + 24;
    pe->magic            = (uint16_t)read16(&r, opt);
    // The offsets 92 and 96 below hold for PE32 only; the 64-bit format has these fields 16 bytes
    // further on.
    if (pe->magic != 0x10B) { fail->push_back("not a PE32 optional header"); return false; }
    uint32_t ndirs = read32(&r, opt + 92);
    for (int d = 0; d < 3; d++) {
        // A directory the header does not count gets address 0, which the readers below take as
        // absent.
        pe->dirRva[d]  = (uint32_t)d < ndirs ? read32(&r, opt + 96 + 8 * d) : 0;
        pe->dirSize[d] = (uint32_t)d < ndirs ? read32(&r, opt + 100 + 8 * d) : 0;
    }
    size_t table = opt + optSize;
    for (unsigned i = 0; i < nsections; i++) {
        size_t s = table + 40 * i;
        Section sec;
        sec.nameOffset      = s;
        for (size_t c = 0; c < 8 && read8(&r, s + c) != 0; c++) sec.name += (char)read8(&r, s + c);
        sec.virtualSize     = read32(&r, s + 8);
        sec.virtualAddress  = read32(&r, s + 12);
        sec.rawSize         = read32(&r, s + 16);
        sec.rawOffset       = read32(&r, s + 20);
        sec.characteristics = read32(&r, s + 36);
        pe->sections.push_back(sec);
    }
    // One look at the flag covers all reads above. The section count is 16 bits wide, so the loop
    // ends after at most 65535 turns even on a damaged file.
    if (r.bad) { fail->push_back("PE headers run past the end of the file"); return false; }
    /* A name longer than 8 bytes is "/N": N is its offset in the string
    ** table, which follows the symbol table (18 bytes a symbol). */
    size_t strings = (size_t)pe->symbolTable + 18 * (size_t)pe->symbolCount;
    for (Section& sec : pe->sections) {
        if (sec.name.size() < 2 || sec.name[0] != '/') continue;
        size_t at = 0;
        for (size_t c = 1; c < sec.name.size(); c++) {
            if (!isdigit((unsigned char)sec.name[c])) { at = NOWHERE; break; }
            at = at * 10 + (size_t)(sec.name[c] - '0');
        }
        if (at == NOWHERE || pe->symbolTable == 0) continue;
        /* A name the file does not hold stays "/N": no check looks for one. */
        Reader names = {&bytes, false};
        // With the symbol table at 1000 and 2 symbols the strings start at 1036, and "/4" names
        // the text at 1040. A reader of its own keeps one bad name from spoiling those after it.
        std::string name = readAscii(&names, strings + at, 256);
        if (names.bad) continue;
        // The offset moves along with the text, so it points at the first character of `name` for
        // short and long names alike.
        sec.nameOffset = strings + at;
        sec.name = name;
    }
    return true;
}

const Section* sectionOf(const PeFile& pe, uint32_t rva)
{
    for (const Section& s : pe.sections) {
        // Either size can be the larger: the file part is padded to its alignment, and the memory
        // part can have a tail the file does not store.
        uint32_t span = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && rva - s.virtualAddress < span) return &s;
    }
    return nullptr;
}

/* File offset of an address, NOWHERE when no section holds it in the file. */
size_t fileOffset(const PeFile& pe, uint32_t rva)
{
    const Section* s = sectionOf(pe, rva);
    // With address 0x1000, virtual size 0x3000, raw size 0x200 and raw offset 0x400, 0x1010 maps
    // to 0x410, while 0x1200 lies in the memory-only tail and gives NOWHERE.
    if (!s || rva - s->virtualAddress >= s->rawSize) return NOWHERE;
    return (size_t)s->rawOffset + (rva - s->virtualAddress);
}

/* ---------------------------------------------------------------------------
** Exports.
*/
bool readExports(const Bytes& bytes, const PeFile& pe, std::vector<Export>* out,
                 uint32_t* functionCount, Failures* fail)
{
    Reader r = {&bytes, false};
    if (pe.dirRva[DIR_EXPORT] == 0) { fail->push_back("no export directory"); return false; }
    size_t dir = fileOffset(pe, pe.dirRva[DIR_EXPORT]);
    if (dir == NOWHERE) { fail->push_back("export directory outside the file"); return false; }
    *functionCount     = read32(&r, dir + 20);
    // The function count just read includes functions without a name, while `out` gets only the
    // named ones; checkExports compares the count to notice the others.
    uint32_t nameCount = read32(&r, dir + 24);
    size_t functions   = fileOffset(pe, read32(&r, dir + 28));
    size_t names       = fileOffset(pe, read32(&r, dir + 32));
    size_t ordinals    = fileOffset(pe, read32(&r, dir + 36));
    if (nameCount > 4096) { fail->push_back("implausible export name count"); return false; }
    for (uint32_t i = 0; i < nameCount; i++) {
        Export e;
        e.nameOffset = fileOffset(pe, read32(&r, names + 4 * i));
        e.name = readAscii(&r, e.nameOffset);
        // The name and ordinal tables run side by side, and the ordinal is an index into the
        // function table: 2 picks the address at functions + 8.
        uint32_t ordinal = read16(&r, ordinals + 2 * i);
        e.function = ordinal < *functionCount ? read32(&r, functions + 4 * ordinal) : 0;
        out->push_back(e);
    }
    if (r.bad) { fail->push_back("export directory runs outside the file"); return false; }
    return true;
}

/* ---------------------------------------------------------------------------
** Imports.
*/
bool readImports(const Bytes& bytes, const PeFile& pe, std::vector<Import>* out,
                 Failures* fail)
{
    Reader r = {&bytes, false};
    if (pe.dirRva[DIR_IMPORT] == 0) return true;
    size_t desc = fileOffset(pe, pe.dirRva[DIR_IMPORT]);
    if (desc == NOWHERE) { fail->push_back("import directory outside the file"); return false; }
    for (int n = 0; n < 256; n++, desc += 20) {
        uint32_t lookup = read32(&r, desc), name = read32(&r, desc + 12);
        uint32_t thunks = read32(&r, desc + 16);
        // This must come before the terminator test: reads outside the file give 0 and would pass
        // for the end of the list.
        if (r.bad) break;
        if (name == 0 && thunks == 0) return true;
        Import imp;
        imp.dllOffset = fileOffset(pe, name);
        imp.dll = readAscii(&r, imp.dllOffset);
        // A descriptor without a lookup table (0) has its names in the thunk table, which holds
        // the same kind of entries until the loader overwrites them.
        size_t thunk = fileOffset(pe, lookup ? lookup : thunks);
        for (int i = 0; i < 65536; i++, thunk += 4) {
            uint32_t t = read32(&r, thunk);
            if (r.bad || t == 0) break;
            // The top bit marks an import by ordinal: 0x80000011 becomes "#17". It has no name in
            // the file, and the NOWHERE keeps functionOffsets in step with functions.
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
bool sameId(const ResourceId& id, uint32_t number)
{
    return !id.isName && id.number == number;
}

bool sameId(const ResourceId& id, const char* name)
{
    return id.isName && id.name == name;
}

std::string describe(const ResourceId& id)
{
    return id.isName ? id.name : std::to_string(id.number);
}

/* One level of the PE resource tree; levels 0, 1, 2 are type, name, language. */
static void walkResourceDir(Reader* r, const PeFile& pe, size_t base, size_t dir, int level,
                            Resource* path, std::vector<Resource>* out, Failures* fail)
{
    unsigned count = read16(r, dir + 12) + read16(r, dir + 14);
    if (count > 1024) { r->bad = true; return; }
    for (unsigned i = 0; i < count && !r->bad; i++) {
        size_t entry = dir + 16 + 8 * i;
        uint32_t id = read32(r, entry), target = read32(r, entry + 4);
        ResourceId rid = {false, id, ""};
        if (id & 0x80000000u) {
            // With the top bit set, the rest is an offset from the start of the tree, not from
            // this directory, to a 16-bit length and its units.
            size_t at = base + (id & 0x7FFFFFFF);
            rid.isName = true;
            rid.number = 0;
            rid.name = readUtf16(r, at + 2, (long)read16(r, at), nullptr);
        }
        // All levels share one path: type and name stay set while the levels below are walked, and
        // each language entry takes a copy.
        if (level == 0) path->type = rid;
        if (level == 1) path->name = rid;
        bool isDir = (target & 0x80000000u) != 0;
        // The fixed depth ends the recursion even when a damaged entry points back to its own
        // directory.
        if (level < 2) {
            if (!isDir) { fail->push_back("resource tree: data entry above language level"); continue; }
            walkResourceDir(r, pe, base, base + (target & 0x7FFFFFFF), level + 1, path, out, fail);
            continue;
        }
        if (isDir) { fail->push_back("resource tree: directory below language level"); continue; }
        Resource res = *path;
        res.language = id;
        res.languageEntry = entry;
        // Two kinds of address meet here: the entry's target counts from the tree's start, but the
        // data address stored there is an image address that needs fileOffset.
        size_t data = base + target;
        res.size = read32(r, data + 4);
        res.data = fileOffset(pe, read32(r, data));
        if (res.data == NOWHERE || !inside(r, res.data, res.size)) {
            fail->push_back("resource " + describe(res.name) + " lies outside the file");
            continue;
        }
        out->push_back(res);
    }
}

static bool readPeResources(const Bytes& bytes, const PeFile& pe, std::vector<Resource>* out,
                            Failures* fail)
{
    Reader r = {&bytes, false};
    if (pe.dirRva[DIR_RESOURCE] == 0) { fail->push_back("no resource directory"); return false; }
    size_t base = fileOffset(pe, pe.dirRva[DIR_RESOURCE]);
    if (base == NOWHERE) { fail->push_back("resource directory outside the file"); return false; }
    Resource path = {};
    // Misplaced entries and data outside the file only add to `fail`; after the walk the sticky
    // flag alone turns the result false.
    walkResourceDir(&r, pe, base, base, 0, &path, out, fail);
    if (r.bad) { fail->push_back("resource tree runs outside the file"); return false; }
    return true;
}

bool peResources(const Bytes& bytes, std::vector<Resource>* all, Failures* fail)
{
    PeFile pe;
    return parsePe(bytes, &pe, fail) && readPeResources(bytes, pe, all, fail);
}

/* A name or ordinal in a .res header: 0xFFFF then the number, or a string. */
static size_t readResId(Reader* r, size_t off, ResourceId* id)
{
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
bool readResFile(const Bytes& bytes, std::vector<Resource>* out, Failures* fail)
{
    Reader r = {&bytes, false};
    size_t at = 0;
    while (at < bytes.size() && !r.bad) {
        uint32_t dataSize = read32(&r, at), headerSize = read32(&r, at + 4);
        Resource res = {};
        size_t p = readResId(&r, at + 8, &res.type);
        p = readResId(&r, p, &res.name);
        // Names come in 2-byte units, so p can be 34, say, and rounds up to 36. Data version (4
        // bytes) and flags (2) then put the language at p + 6.
        p = (p + 3) & ~(size_t)3;
        res.language = read16(&r, p + 6);
        res.languageEntry = NOWHERE;
        res.data = at + headerSize;
        res.size = dataSize;
        // 32 is the smallest header: two sizes (8 bytes), two numbered ids (4 each) and 16 bytes
        // of fixed fields. The minimum also moves `at` forward on each turn, so the loop ends.
        if (headerSize < 32 || !inside(&r, res.data, dataSize)) r.bad = true;
        if (r.bad) break;
        // The u makes the argument a number: a plain 0 would fit the const char* overload just as
        // well, and the call would not compile.
        if (dataSize != 0 || !sameId(res.type, 0u)) out->push_back(res);
        // Data at 64 with 45 bytes ends at 109, and the next header starts at 112. After an
        // unpadded last entry `at` may pass the end, which simply ends the loop.
        at = (res.data + dataSize + 3) & ~(size_t)3;
    }
    if (r.bad) { fail->push_back("the .res file is damaged"); return false; }
    return true;
}

/* ---------------------------------------------------------------------------
** Names and numbers as the checks compare and print them.
*/
std::string hex(uint32_t v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    return true;
}
