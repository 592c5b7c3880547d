/* pecheck: a built Tessivar.dll (or the compiled tessivar.res) is checked for
** what the host relies on, so a build the host would load wrongly fails here
** and not in the host.
**
**   pecheck exports|returns|imports|fmdbms32|descriptions|templates|version|stripped DLL
**   pecheck self-test DLL     each check must fail on a patched copy
**   pecheck res RESFILE       descriptions and templates of a .res file
**
** Exit status 0 when the check passes, 1 when it fails, 2 on a usage error or
** an unreadable file.
*/
#include "checks.h"

#include <cstdio>
#include <cstring>
#include <string>

static bool readFile(const char* path, Bytes* out)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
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
    {"stripped", checkStripped},
    {"res", checkResFile},
};

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: pecheck exports|returns|imports|fmdbms32|descriptions|templates|"
                        "version|stripped|self-test DLL\n       pecheck res RESFILE\n");
        return 2;
    }
    Bytes bytes;
    if (!readFile(argv[2], &bytes)) {
        fprintf(stderr, "pecheck: cannot read %s\n", argv[2]);
        return 2;
    }
    if (strcmp(argv[1], "self-test") == 0) return selfTest(bytes);
    for (const auto& m : modes) {
        if (strcmp(argv[1], m.name) != 0) continue;
        Failures fail;
        m.check(bytes, &fail);
        for (const std::string& f : fail) printf("FAIL  %s\n", f.c_str());
        if (fail.empty()) printf("ok    %s %s\n", m.name, argv[2]);
        return fail.empty() ? 0 : 1;
    }
    fprintf(stderr, "pecheck: unknown check %s\n", argv[1]);
    return 2;
}
