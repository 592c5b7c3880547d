/* The names the host looks up in the DLL and the libraries the DLL needs
** where the host loads it: a wrong decoration, a stray export or an import
** the host's machine lacks stops the module from loading at all.
*/
#include "checks.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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

void checkExports(const Bytes& bytes, Failures* fail)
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
        const Section* s = sectionOf(pe, e.function);
        if (!s || !(s->characteristics & SCN_EXECUTE))
            fail->push_back("export " + e.name + " is not code in the DLL");
    }
    if (functionCount != want.size())
        fail->push_back("the export table holds " + std::to_string(functionCount) +
                        " functions, not " + std::to_string(want.size()));
}

static bool isCRuntime(const std::string& dll)
{
    std::string lower;
    for (char c : dll) lower += (char)tolower((unsigned char)c);
    return lower.rfind("api-ms-win-crt-", 0) == 0;
}

void checkImportDlls(const Bytes& bytes, Failures* fail)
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

void checkFileServiceImports(const Bytes& bytes, Failures* fail)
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
