/* Reading a PE image or a .res file, with every read bounds-checked: the
** checks run on damaged copies too (the self-test makes them), and a damaged
** file must give failures, never a read outside it.
*/
#ifndef PECHECK_PE_FILE_H
#define PECHECK_PE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t>     Bytes;
typedef std::vector<std::string> Failures;

/* ---------------------------------------------------------------------------
** Bounds-checked reading.  A read outside the bytes sets the sticky flag
** `bad` and gives 0, so a parser reads on and looks at the flag once.
*/
struct Reader {
    const Bytes* bytes;
    bool         bad;
};

uint32_t    read8(Reader* r, size_t off);
uint32_t    read16(Reader* r, size_t off);
uint32_t    read32(Reader* r, size_t off);
/* A UTF-16 text of `count` units, or NUL-terminated when count is -1; `end`
** gets the offset after it (after the NUL).  Units above 0x7F show as '?'. */
std::string readUtf16(Reader* r, size_t off, long count, size_t* end);

/* ---------------------------------------------------------------------------
** The PE file: headers, sections and the data directories used here.
*/
struct Section {
    std::string name;   /* a long name ("/N") read from the string table */
    size_t      nameOffset;
    uint32_t    virtualAddress, virtualSize, rawOffset, rawSize, characteristics;
};

struct PeFile {
    uint16_t             machine, characteristics, magic;
    uint32_t             symbolTable, symbolCount; /* the COFF symbol table */
    std::vector<Section> sections;
    uint32_t             dirRva[3], dirSize[3]; /* export, import, resource */
};

enum { DIR_EXPORT = 0, DIR_IMPORT = 1, DIR_RESOURCE = 2 };
static const uint32_t SCN_EXECUTE = 0x20000000;
static const size_t   NOWHERE = (size_t)-1;

bool           parsePe(const Bytes& bytes, PeFile* pe, Failures* fail);
const Section* sectionOf(const PeFile& pe, uint32_t rva);
/* File offset of an address, NOWHERE when no section holds it in the file. */
size_t         fileOffset(const PeFile& pe, uint32_t rva);

/* ---------------------------------------------------------------------------
** Exports.
*/
struct Export {
    std::string name;
    size_t      nameOffset; /* file offset of the name */
    uint32_t    function;   /* address, 0 when the ordinal is out of range */
};

bool readExports(const Bytes& bytes, const PeFile& pe, std::vector<Export>* out,
                 uint32_t* functionCount, Failures* fail);

/* ---------------------------------------------------------------------------
** Imports.
*/
struct Import {
    std::string              dll;
    size_t                   dllOffset;     /* file offset of the library name */
    std::vector<std::string> functions;     /* by name, or "#ordinal" */
    std::vector<size_t>      functionOffsets;
};

bool readImports(const Bytes& bytes, const PeFile& pe, std::vector<Import>* out,
                 Failures* fail);

/* ---------------------------------------------------------------------------
** Resources, from the PE resource tree or from a .res file.
*/
struct ResourceId {
    bool        isName;
    uint32_t    number;
    std::string name;
};

struct Resource {
    ResourceId type, name;
    uint32_t   language;
    size_t     data, size;      /* file offset and length of the bytes */
    size_t     languageEntry;   /* file offset of the language id (PE only) */
};

bool        sameId(const ResourceId& id, uint32_t number);
bool        sameId(const ResourceId& id, const char* name);
std::string describe(const ResourceId& id);
/* Every resource of a PE image, or of a .res file. */
bool        peResources(const Bytes& bytes, std::vector<Resource>* all, Failures* fail);
bool        readResFile(const Bytes& bytes, std::vector<Resource>* out, Failures* fail);

/* ---------------------------------------------------------------------------
** Names and numbers as the checks compare and print them.
*/
std::string hex(uint32_t v);
bool        equalsIgnoringCase(const std::string& a, const char* b);

#endif
