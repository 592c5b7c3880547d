/* The version resource a user of the file sees in its properties must carry
** the version the module's banner announces; beside it and the dialogs' the
** DLL holds no resource, so a stray one is reported here too.
*/
#include "checks.h"

#include <cstdio>

/* The version resource: one, numbered 1, in U.S. English, with the version
** the build gives (TESSIVAR_VERSION, the one of the module's banner) as the
** file and product version, in the fixed part and as text. */
#ifndef TESSIVAR_VERSION
#error "TESSIVAR_VERSION must name the version the DLL carries"
#endif
static const char expectedVersion[] = TESSIVAR_VERSION;
enum {
    VERSION_RESOURCE_NAME = 1,
    FIXED_INFO_SIGNATURE  = 0xFEEF04BD,
    FIXED_INFO_BYTES      = 52,
    VOS_NT_WINDOWS32      = 0x00040004,
    VFT_DLL               = 2,
    TRANSLATION_US_UNICODE = 0x04B00409, /* language 0x0409, code page 1200 */
};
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

/* ---------------------------------------------------------------------------
** The version resource: nested blocks of {length, value length, type (1 text,
** 0 binary), key}, then the value and the child blocks, each on a 4-byte
** boundary from the start of the resource.
*/
static size_t alignInResource(size_t start, size_t at)
{
    return start + ((at - start + 3) & ~(size_t)3);
}

/* The block at `at`, which must end by `limit`. */
bool readVersionBlock(Reader* r, size_t start, size_t at, size_t limit, VersionBlock* b)
{
    uint32_t length = read16(r, at), valueLength = read16(r, at + 2);
    b->isText = read16(r, at + 4) == 1;
    if (r->bad || length < 6 || at + length > limit) return false;
    size_t p = 0;
    b->key = readUtf16(r, at + 6, -1, &p);
    b->value = alignInResource(start, p);
    /* a text's value length counts UTF-16 units, a binary one's bytes */
    b->valueBytes = b->isText ? 2 * (size_t)valueLength : valueLength;
    b->children = alignInResource(start, b->value + b->valueBytes);
    b->end = at + length;
    return !r->bad && b->value + b->valueBytes <= b->end;
}

/* The child blocks of `parent`; false when one is damaged. */
static bool versionChildren(Reader* r, size_t start, const VersionBlock& parent,
                            std::vector<VersionBlock>* out)
{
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
bool versionText(const Bytes& bytes, const Resource& res, const char* key,
                        std::string* value, size_t* at)
{
    Reader r = {&bytes, false};
    VersionBlock root;
    std::vector<VersionBlock> infos, tables, texts;
    if (!readVersionBlock(&r, res.data, res.data, res.data + res.size, &root) ||
        !versionChildren(&r, res.data, root, &infos))
        return false;
    for (const VersionBlock& info : infos) {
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
const Resource* findVersionResource(const std::vector<Resource>& all, Failures* fail)
{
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
    for (const Resource& r : all)
        if (!sameId(r.type, RT_DIALOG_TYPE) && !sameId(r.type, ITEM_DESCRIPTION) &&
            !sameId(r.type, RT_VERSION_TYPE))
            fail->push_back("unexpected resource " + describe(r.type) + "/" + describe(r.name));
    const Resource* res = findVersionResource(all, fail);
    if (!res) return;

    Reader r = {&bytes, false};
    VersionBlock root;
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
    if (infoKeys != std::vector<std::string>{"StringFileInfo", "VarFileInfo"})
        fail->push_back("the version resource lacks StringFileInfo then VarFileInfo");
    if (tables.size() != 1 || !equalsIgnoringCase(tables[0].key, versionStringTable)) {
        fail->push_back(std::string("the version texts are not one table ") + versionStringTable);
    } else {
        versionChildren(&r, res->data, tables[0], &texts);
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
    if (vars.size() != 1 || vars[0].key != "Translation" || vars[0].valueBytes != 4 ||
        read32(&r, vars[0].value) != TRANSLATION_US_UNICODE)
        fail->push_back("the version's translation is not U.S. English in Unicode");
    if (r.bad) fail->push_back("the version resource runs outside the file");
}

void checkPeVersion(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    if (peResources(bytes, &all, fail)) checkVersion(bytes, all, fail);
}
