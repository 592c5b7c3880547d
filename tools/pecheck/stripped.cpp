/* The shipped DLL is stripped: its symbols and line tables travel apart, in
** Tessivar.dll.debug, which the DLL names in its debug link so that addr2line
** and gdb find them beside it.  What the host loads carries neither a symbol
** table nor a debug section.
*/
#include "checks.h"

#include <cstring>

static const char DEBUG_FILE[] = "Tessivar.dll.debug";

static bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

/* The .gnu_debuglink section: the file's name, NUL-padded to 4 bytes, then
** the file's CRC-32.  NULL when there is none. */
const Section* debugLinkSection(const PeFile& pe)
{
    for (const Section& s : pe.sections)
        if (s.name == ".gnu_debuglink") return &s;
    return nullptr;
}

void checkStripped(const Bytes& bytes, Failures* fail)
{
    PeFile pe;
    if (!parsePe(bytes, &pe, fail)) return;
    if (pe.symbolCount != 0)
        fail->push_back("a COFF symbol table of " + std::to_string(pe.symbolCount) + " symbols");
    for (const Section& s : pe.sections)
        if (startsWith(s.name, ".debug") || startsWith(s.name, ".zdebug"))
            fail->push_back("a debug section: " + s.name);

    const Section* link = debugLinkSection(pe);
    if (!link) {
        fail->push_back("no .gnu_debuglink naming " + std::string(DEBUG_FILE));
        return;
    }
    Reader r = {&bytes, false};
    std::string name;
    for (size_t i = 0; i < link->rawSize && i < 256; i++) {
        uint32_t c = read8(&r, link->rawOffset + i);
        if (c == 0) break;
        name += (char)c;
    }
    size_t crc = (name.size() + 4) & ~(size_t)3;
    if (r.bad || crc + 4 > link->rawSize)
        fail->push_back("the debug link runs past its section");
    else if (name != DEBUG_FILE)
        fail->push_back("the debug link names " + name + ", not " + DEBUG_FILE);
}
