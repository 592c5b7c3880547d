/* The module's compiled resources: the .res reader, the DIALOG template and
** the type-500 item description. */
#include "hostsim/model/host_resources.h"

#include <stdio.h>
#include <string.h>

#include "hostsim/platform/sim_charset.h"

// Turns .res bytes into resource records, keeps the current set here, and decodes a dialog
// template or item description from one record's data. The parsers all read through a Reader whose
// ok flag stays false after the first read past the end; later reads then give 0, so several
// fields can be read in a row and tested once. Loading replaces the set only after the whole file
// has parsed. simFindResource hands out pointers into this set, so none may be kept across the
// next load or set.
SimResourceStore simResources;

namespace {

/* A bounds-checked little-endian reader over a byte block. */
struct Reader {
    // Borrowed, not copied: the block must outlive the Reader.
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool ok;
    uint32_t foreign;   /* the first character read that the host's set lacks, or 0 */
};

// Tests for count more bytes without moving. Comparing at with size - count avoids an overflow in
// at + count, and the count > size test before it keeps that subtraction from wrapping. With size
// 10 and at 8, a count of 4 fails because 8 > 6.
bool need(Reader* r, size_t count)
{
    if (!r->ok || count > r->size || r->at > r->size - count) r->ok = false;
    return r->ok;
}

uint16_t word(Reader* r)
{
    if (!need(r, 2)) return 0;
    uint16_t value = (uint16_t)(r->bytes[r->at] | r->bytes[r->at + 1] << 8);
    r->at += 2;
    return value;
}

uint32_t dword(Reader* r)
{
    // Two statements, because the operands of a single expression could be evaluated in either
    // order and swap the halves.
    uint32_t low = word(r);
    uint32_t high = word(r);
    return low | high << 16;
}

// Skips padding counted from base, not from the block's start: at 18 with base 0 and boundary 4
// the misfit is 2, so 2 bytes go and at becomes 20. Padding that would run past the end clears ok
// and leaves at unmoved.
void alignTo(Reader* r, size_t base, size_t boundary)
{
    size_t misfit = (r->at - base) % boundary;
    if (misfit != 0 && need(r, boundary - misfit)) r->at += boundary - misfit;
}

/* UTF-16 up to its NUL, in the host's character set.  A character the set
** lacks is noted in the reader (the caller refuses the block) and stands as
** '?' meanwhile. */
std::string utf16(Reader* r)
{
    std::string text;
    for (;;) {
        // A string without its NUL ends here too: word fails at the end of the block and clears
        // ok. Units are looked up one by one, so a surrogate pair counts as two characters.
        uint16_t unit = word(r);
        if (!r->ok || unit == 0) return text;
        int byte = simHostByte(unit);
        if (byte < 0 && r->foreign == 0) r->foreign = unit;
        text += byte < 0 ? '?' : (char)byte;
    }
}

/* The refusal of a block holding a character the host's set lacks. */
std::string foreignText(const Reader& r)
{
    return simCharsetProblemText(SimCharsetProblem{0, r.foreign});
}

/* A name or an ordinal: 0xFFFF and an id, else a UTF-16 string. */
void nameOrId(Reader* r, bool* isId, uint16_t* id, std::string* name)
{
    if (!need(r, 2)) return;
    // Looks at the first unit without consuming it, since for a string it is the first character
    // and utf16 must still read it.
    uint16_t first = (uint16_t)(r->bytes[r->at] | r->bytes[r->at + 1] << 8);
    if (first == 0xFFFF) {
        r->at += 2;
        *isId = true;
        *id = word(r);
    } else {
        *isId = false;
        *name = utf16(r);
    }
}

/* In a dialog template: 0 for none, 0xFFFF and an ordinal, or a string. */
void templateField(Reader* r, uint16_t* atom, std::string* name)
{
    // For an empty field the outputs stay as the caller set them, so callers pass zeroed ones.
    if (!need(r, 2)) return;
    uint16_t first = (uint16_t)(r->bytes[r->at] | r->bytes[r->at + 1] << 8);
    if (first == 0) {
        r->at += 2;
    } else if (first == 0xFFFF) {
        r->at += 2;
        *atom = word(r);
    } else {
        *name = utf16(r);
    }
}

// Gives false in every case, so a parser can report and return in one statement; error may be
// null.
bool fail(std::string* error, const std::string& message)
{
    if (error != nullptr) *error = message;
    return false;
}

// Folds only a to z; bytes from 0x80 up must match exactly.
bool sameIgnoringCase(const std::string& a, const char* b)
{
    size_t length = strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'a' && x <= 'z') x = (unsigned char)(x - 32);
        if (y >= 'a' && y <= 'z') y = (unsigned char)(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool simParseRes(const uint8_t* bytes, size_t size, std::vector<SimResource>* out, std::string* error)
{
    std::vector<SimResource> found;
    Reader r{bytes, size, 0, true, 0};
    while (r.at < size) {
        size_t start = r.at;
        uint32_t dataSize = dword(&r);
        uint32_t headerSize = dword(&r);
        SimResource resource{};
        nameOrId(&r, &resource.typeIsId, &resource.typeId, &resource.typeName);
        nameOrId(&r, &resource.nameIsId, &resource.nameId, &resource.name);
        // TYPE and NAME vary in length, so the fixed fields start at the next DWORD from the
        // record's start. A numeric type and the name "AB" take 8 + 4 + 6 = 18 bytes, padded to
        // 20; the 16 bytes of fixed fields then make a header of 36.
        alignTo(&r, start, 4);
        dword(&r);                      /* DataVersion */
        word(&r);                       /* MemoryFlags */
        resource.language = word(&r);
        dword(&r);                      /* Version */
        dword(&r);                      /* Characteristics */
        if (!r.ok) return fail(error, "truncated resource header at byte " + std::to_string(start));
        // A smaller size would make the data overlap header fields already read. It also ensures
        // that each pass moves forward, so the loop ends.
        if (headerSize < r.at - start) return fail(error, "resource header size too small");
        // The declared size decides where the data starts, so any extra header bytes are skipped.
        r.at = start;
        if (!need(&r, headerSize)) return fail(error, "resource header runs past the end");
        r.at += headerSize;
        if (!need(&r, dataSize)) return fail(error, "resource data runs past the end");
        resource.data.assign(bytes + r.at, bytes + r.at + dataSize);
        r.at += dataSize;
        // The last record may end without its padding; between records it is required.
        if (r.at < size) alignTo(&r, 0, 4);
        if (!r.ok) return fail(error, "resource padding runs past the end");
        if (r.foreign != 0)
            return fail(error, "the name of the resource at byte " + std::to_string(start) + ": " + foreignText(r));
        /* the leading empty record of every .res file carries nothing */
        if (dataSize == 0 && resource.typeIsId && resource.typeId == 0) continue;
        found.push_back(resource);
    }
    *out = found;
    return true;
}

bool simLoadResources(const std::string& path, std::string* error)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(error, "cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    fclose(file);
    std::vector<SimResource> resources;
    // On failure the resources loaded before stay in use.
    if (!simParseRes(bytes.data(), bytes.size(), &resources, error)) return false;
    simResources.resources = resources;
    simResources.path = path;
    return true;
}

void simSetResources(const std::vector<SimResource>& resources)
{
    simResources.resources = resources;
    simResources.path.clear();
}

// The first match in stored order wins. Resources named by a number are never found here.
const SimResource* simFindResource(uint16_t type, const char* name)
{
    if (name == nullptr) return nullptr;
    for (const SimResource& resource : simResources.resources)
        if (resource.typeIsId && resource.typeId == type && !resource.nameIsId &&
            sameIgnoringCase(resource.name, name))
            return &resource;
    return nullptr;
}

// Unlike simParseRes, this clears out at once and fills it as it goes, so after a failure out
// holds partial content and must not be used.
bool simParseDialogTemplate(const std::vector<uint8_t>& data, SimDialogTemplate* out, std::string* error)
{
    Reader r{data.data(), data.size(), 0, true, 0};
    *out = SimDialogTemplate{};
    out->style = dword(&r);
    out->extendedStyle = dword(&r);
    uint16_t count = word(&r);
    out->x = (int16_t)word(&r);
    out->y = (int16_t)word(&r);
    out->cx = (int16_t)word(&r);
    out->cy = (int16_t)word(&r);
    // The extended form starts with a version word and then 0xFFFF, which lands in the high half
    // of the style read here.
    if (r.ok && out->style >> 16 == 0xFFFF)
        return fail(error, "an extended dialog template, not the plain form");
    // Menu and class are read only to get past them to the caption.
    uint16_t atom = 0;
    std::string name;
    templateField(&r, &atom, &name);     /* menu */
    templateField(&r, &atom, &name);     /* class */
    out->caption = utf16(&r);
    const uint32_t DS_SETFONT = 0x40;
    // Size and font are present only with this bit; reading them without it would shift every
    // control.
    if (out->style & DS_SETFONT) {
        out->pointSize = word(&r);
        out->font = utf16(&r);
    }
    // Stopping on a failed read keeps a large count over a short block from adding thousands of
    // empty controls. The control cut short is still added, but the check after the loop refuses
    // the template.
    for (uint16_t i = 0; i < count && r.ok; i++) {
        alignTo(&r, 0, 4);
        SimDialogControl control{};
        control.style = dword(&r);
        dword(&r);                       /* extended style */
        control.x = (int16_t)word(&r);
        control.y = (int16_t)word(&r);
        control.cx = (int16_t)word(&r);
        control.cy = (int16_t)word(&r);
        control.id = word(&r);
        templateField(&r, &control.classAtom, &control.className);
        // A control whose text is an ordinal keeps an empty text; the ordinal is dropped.
        uint16_t textAtom = 0;
        templateField(&r, &textAtom, &control.text);
        uint16_t extra = word(&r);
        if (need(&r, extra)) r.at += extra;
        out->controls.push_back(control);
    }
    if (!r.ok) return fail(error, "truncated dialog template");
    if (r.foreign != 0) return fail(error, "a text of the dialog template: " + foreignText(r));
    return true;
}

bool simParseItemDescription(const std::vector<uint8_t>& data, SimItemDescription* out,
                             std::string* error)
{
    Reader r{data.data(), data.size(), 0, true, 0};
    *out = SimItemDescription{};
    // The header is 22 bytes: the item count is the word at 6, and the words skipped here and
    // below keep the two item numbers at 8 and 20.
    word(&r);
    word(&r);
    word(&r);
    uint16_t count = word(&r);
    out->listItem = (int16_t)word(&r);
    for (int i = 0; i < 5; i++) word(&r);
    out->labelItem = (int16_t)word(&r);
    if (!r.ok) return fail(error, "truncated item description header");
    /* The help text: NUL-terminated, inside the block. */
    const void* end = memchr(data.data() + r.at, 0, data.size() - r.at);
    if (end == nullptr) return fail(error, "unterminated help text");
    // Texts here are single bytes taken as they stand, without the character set lookup that utf16
    // makes.
    out->helpText.assign((const char*)data.data() + r.at, (const char*)end);
    r.at = (size_t)((const uint8_t*)end - data.data()) + 1;
    // Records follow each other without alignment: 8 bytes of words, then the text and its NUL, so
    // a record with the text "OK" takes 11 bytes.
    for (uint16_t i = 0; i < count; i++) {
        SimItemRecord record{};
        record.controlId = word(&r);
        record.kind = word(&r);
        word(&r);
        record.flag = (int16_t)word(&r);
        if (!r.ok) return fail(error, "truncated item record " + std::to_string(i));
        const void* stop = memchr(data.data() + r.at, 0, data.size() - r.at);
        if (stop == nullptr) return fail(error, "unterminated text of item record " + std::to_string(i));
        record.text.assign((const char*)data.data() + r.at, (const char*)stop);
        r.at = (size_t)((const uint8_t*)stop - data.data()) + 1;
        if (record.kind != 2 && record.kind != 4 && record.kind != 8)
            return fail(error, "item record " + std::to_string(i) + " has unknown kind " +
                                   std::to_string(record.kind));
        out->items.push_back(record);
    }
    // Count and block size must agree exactly, so a count that is too low is refused as well.
    if (r.at != data.size()) return fail(error, "bytes after the last item record");
    return true;
}
