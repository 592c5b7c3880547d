/* The self-test: a check that passes on every file proves nothing, so each
** check must fail on a copy of the DLL with one byte patched where it looks.
*/
#include "checks.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

/* A file offset to patch, found through the readers; NOWHERE when absent. */
static size_t exportNameByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    std::vector<Export> ex;
    uint32_t n = 0;
    if (!parsePe(b, &pe, &f) || !readExports(b, pe, &ex, &n, &f) || ex.empty()) return NOWHERE;
    // All expected names start with "_ApiClient", so byte 4 is the C whichever of them comes
    // first. The flip 0x01 makes it a B, and checkExports then misses one name and finds a stray
    // one.
    return ex[0].nameOffset + 4;
}

static size_t importDllByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    std::vector<Import> im;
    if (!parsePe(b, &pe, &f) || !readImports(b, pe, &im, &f)) return NOWHERE;
    // The byte is the K of the name: flip 0x13 turns 0x4B into 0x58, and XERNEL32.dll is not an
    // allowed library.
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
    // The expected names share the prefix "Filter", so offset 6 is the first byte after it.
    // FilterWriterFunc, for one, becomes FilterVriterFunc.
    for (const Import& i : im)
        if (equalsIgnoringCase(i.dll, "FMDBMS32.dll") && !i.functionOffsets.empty())
            return i.functionOffsets.back() + 6;
    return NOWHERE;
}

// The result points into *all, so the vector must outlive it; that is why each caller owns one.
static const Resource* peResource(const Bytes& b, uint32_t type, const char* name,
                                  std::vector<Resource>* all)
{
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
    // An offset past the resource gives NOWHERE, since it would patch bytes that belong to
    // something else.
    return r && at < r->size ? r->data + at : NOWHERE;
}

static size_t languageByte(const Bytes& b, uint32_t type, const char* name)
{
    std::vector<Resource> all;
    const Resource* r = peResource(b, type, name, &all);
    // The language id opens the entry, low byte first, so flip 0x01 would turn 0x0409 into 0x0408.
    return r ? r->languageEntry : NOWHERE;
}

/* Offset of control `item`'s field at `field` in a template. */
static size_t templateItemByte(const Bytes& b, const char* name, int item, size_t field)
{
    std::vector<Resource> all;
    const Resource* r = peResource(b, RT_DIALOG_TYPE, name, &all);
    if (!r) return NOWHERE;
    // In a copy, offsets count from the template's start, which the 4-byte alignment below refers
    // to, and the Reader stops at the template's end.
    Bytes own(b.begin() + r->data, b.begin() + r->data + r->size);
    Reader rd = {&own, false};
    NameOrOrdinal skip;
    // 18 bytes of styles, item count, position and size come before the menu, class and title.
    size_t p = readNameOrOrdinal(&rd, 18, &skip);
    p = readNameOrOrdinal(&rd, p, &skip);
    readUtf16(&rd, p, -1, &p);
    // The 2 bytes skipped are the font's point size, ahead of the face name: the walk fits only
    // templates that set a font.
    readUtf16(&rd, p + 2, -1, &p);
    for (int i = 0;; i++) {
        p = (p + 3) & ~(size_t)3;
        // Adding r->data turns p back into a file offset. In a control, field 10 is y, and field
        // 20 is the class atom behind the 0xFFFF mark at 18.
        if (i == item) return rd.bad ? NOWHERE : r->data + p + field;
        p = readNameOrOrdinal(&rd, p + 18, &skip);
        p = readNameOrOrdinal(&rd, p, &skip);
        // This is the size word of the creation data; the walk fits controls where it is 0.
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
    // The block was read from the whole file, so root.value is a file offset. 16 bytes into the
    // fixed part is the minor word of the product version, 36 the file type.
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
    // Only the root level is read: a 16-byte header, then 8-byte entries that start with the type
    // id. Flip 0x13 turns the id 5 into 22.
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
    if (!exportReturns(b, &all, &f)) return NOWHERE;
    for (const auto& entry : all)
        if (entry.first.name == "_ApiClientStartup@4")
            for (const ReturnSite& site : entry.second)
                if (site.immediate != NOWHERE) return site.immediate;
    return NOWHERE;
}

/* The low byte of the header's symbol count. */
static size_t symbolCountByte(const Bytes& b)
{
    Reader r = {&b, false};
    // parsePe reads symbolCount at the same 16 bytes past the signature. This offset is not
    // compared with the file size here; selfTest does that before patching.
    size_t at = read32(&r, 0x3C) + 16;
    return r.bad ? NOWHERE : at;
}

/* The first byte of the file name in the debug link. */
static size_t debugLinkByte(const Bytes& b)
{
    PeFile pe;
    Failures f;
    if (!parsePe(b, &pe, &f)) return NOWHERE;
    const Section* link = debugLinkSection(pe);
    return link && link->rawSize > 0 ? link->rawOffset : NOWHERE;
}

/* The first section's name (8 bytes in the header). */
static size_t firstSectionName(const Bytes& b)
{
    PeFile pe;
    Failures f;
    if (!parsePe(b, &pe, &f) || pe.sections.empty()) return NOWHERE;
    return pe.sections[0].nameOffset;
}

// When `write` is set it wins and `flip` is ignored; rows that leave it out get nullptr and are
// XORed.
struct Mutation {
    const char* what;                         /* what the patch breaks */
    Check       check;                        /* the check that must notice */
    size_t      (*locate)(const Bytes&);      /* the byte to patch */
    uint8_t     flip;                         /* XOR applied to that byte */
    const char* write = nullptr;              /* or these bytes written from it */
};

// Each flip fits the value expected at its byte: 0x80 on byte 3 of the little-endian style is bit
// 31, WS_POPUP, and 0x01 turns y 153 into 152. The lambdas capture nothing, so they convert to
// plain function pointers.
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
    {"a symbol left in the symbol table", checkStripped, symbolCountByte, 0x01},
    {"the debug link names another file", checkStripped, debugLinkByte, 0x01},
    {"a section renamed .debug_a", checkStripped, firstSectionName, 0, ".debug_a"},
};

int selfTest(const Bytes& original)
{
    int faults = 0;
    for (const Mutation& m : mutations) {
        Failures before;
        m.check(original, &before);
        if (!before.empty()) {
            /* A check that already fails proves nothing on a patched copy; its
            ** own test reports the failure. */
            printf("skip  %s: the check fails on the unpatched DLL\n", m.what);
            // A skip is not counted as a fault, so the result is 0 even when every row is skipped.
            continue;
        }
        size_t at = m.locate(original);
        // The NUL is not written: ".debug_a" is 8 characters and fills a header's name field
        // exactly.
        size_t length = m.write ? strlen(m.write) : 1;
        // `at` is compared with the size before the subtraction, which would wrap otherwise.
        if (at == NOWHERE || at >= original.size() || original.size() - at < length) {
            printf("FAIL  %s: byte to patch not found\n", m.what);
            faults++;
            continue;
        }
        // Each row patches a fresh copy, so one patch cannot make a later check fail.
        Bytes patched = original;
        if (m.write)
            memcpy(&patched[at], m.write, length);
        else
            patched[at] ^= m.flip;
        Failures after;
        m.check(patched, &after);
        // Whichever failure it is counts as noticed; the first one is printed, so a reader can see
        // whether it names the patched thing.
        if (after.empty()) {
            printf("FAIL  %s: patch at offset %zu went unnoticed\n", m.what, at);
            faults++;
        } else {
            printf("ok    %s: %s\n", m.what, after[0].c_str());
        }
    }
    return faults ? 1 : 0;
}
