/* The checks main runs by mode, and what the self-test needs from their files
** to find the byte a patch must change: the self-test locates each byte
** through the same readers the check uses, so a patch lands where the check
** looks.
*/
#ifndef PECHECK_CHECKS_H
#define PECHECK_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pe_file.h"

/* Each check adds one line per fault to `fail`. */
typedef void (*Check)(const Bytes&, Failures*);

enum {
    RT_DIALOG_TYPE      = 5,      /* standard dialog template */
    RT_VERSION_TYPE     = 16,     /* version resource */
    ITEM_DESCRIPTION    = 500,    /* the host's dialog-item description */
    US_ENGLISH          = 1033,
};

/* exports_imports.cpp */
void checkExports(const Bytes& bytes, Failures* fail);
void checkImportDlls(const Bytes& bytes, Failures* fail);
void checkFileServiceImports(const Bytes& bytes, Failures* fail);

/* export_returns.cpp */
struct ReturnSite {
    size_t   at;         /* file offset of the ret */
    uint32_t popBytes;
    size_t   immediate;  /* file offset of N in `ret N`, NOWHERE for a plain ret */
};

/* The return sites of every export, found by name. */
bool exportReturns(const Bytes& bytes, std::vector<std::pair<Export, std::vector<ReturnSite>>>* out,
                   Failures* fail);
void checkExportReturns(const Bytes& bytes, Failures* fail);

/* dialogs.cpp */
struct NameOrOrdinal {
    bool        isOrdinal;
    uint32_t    ordinal;
    std::string text;      /* "" for none */
};

size_t readNameOrOrdinal(Reader* r, size_t off, NameOrOrdinal* v);
void   expectEqual(Failures* fail, const std::string& what, long got, long want);
void   expectText(Failures* fail, const std::string& what, const std::string& got,
                  const std::string& want);
void   checkPeDescriptions(const Bytes& bytes, Failures* fail);
void   checkPeTemplates(const Bytes& bytes, Failures* fail);
void   checkResFile(const Bytes& bytes, Failures* fail);

/* version.cpp */
struct VersionBlock {
    std::string key;
    size_t      value, valueBytes;  /* file offset and length of the value */
    size_t      children, end;      /* the child blocks lie between the two */
    bool        isText;
};

/* The block at `at`, which must end by `limit`. */
bool            readVersionBlock(Reader* r, size_t start, size_t at, size_t limit,
                                 VersionBlock* b);
/* The value of the text `key` in the version resource `r`, with the offset of
** its first unit in `at`; false when the table or the text is missing. */
bool            versionText(const Bytes& bytes, const Resource& res, const char* key,
                            std::string* value, size_t* at);
/* The DLL's one version resource; NULL (and a failure) when not. */
const Resource* findVersionResource(const std::vector<Resource>& all, Failures* fail);
void            checkPeVersion(const Bytes& bytes, Failures* fail);

/* stripped.cpp */
const Section* debugLinkSection(const PeFile& pe);
void           checkStripped(const Bytes& bytes, Failures* fail);

/* self_test.cpp: each check must notice a patched copy of the DLL. */
int selfTest(const Bytes& original);

#endif
