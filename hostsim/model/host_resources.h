/* The module's compiled resources, read from the resource compiler's .res
** output: a sequence of records, each a header (DWORD DataSize, DWORD
** HeaderSize, TYPE, NAME, DWORD-aligned, DWORD DataVersion, WORD
** MemoryFlags, WORD LanguageId, DWORD Version, DWORD Characteristics)
** followed by its data padded to a DWORD.  TYPE and NAME are either 0xFFFF
** and a 16-bit id, or a NUL-terminated UTF-16 string.
**
** The dialogs the host builds come from two resources of one name: the
** DIALOG template (the caption and the controls) and the type-500 item
** description (the items the host numbers from 0 and their kinds).  Every
** byte is checked: a truncated or inconsistent resource is refused.
**
** State owned here: simResources (kept across simReset).
*/
#ifndef TESSIVAR_HOSTSIM_HOST_RESOURCES_H
#define TESSIVAR_HOSTSIM_HOST_RESOURCES_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#define SIM_RT_DIALOG     5
#define SIM_RT_ITEM_DESCRIPTION 500

struct SimResource {
    bool        typeIsId;
    uint16_t    typeId;
    std::string typeName;
    bool        nameIsId;
    uint16_t    nameId;
    std::string name;
    uint16_t    language;
    std::vector<uint8_t> data;
};

struct SimDialogControl {
    uint32_t    style;
    int16_t     x, y, cx, cy;
    uint16_t    id;
    uint16_t    classAtom;     /* 0x80 button, 0x82 static, 0x83 list box; 0 when named */
    std::string className;
    std::string text;
};

struct SimDialogTemplate {
    uint32_t    style;
    uint32_t    extendedStyle;
    int16_t     x, y, cx, cy;
    std::string caption;
    uint16_t    pointSize;
    std::string font;
    std::vector<SimDialogControl> controls;
};

/* Kinds in the item description. */
enum SimItemKind { SIM_ITEM_BUTTON = 2, SIM_ITEM_LABEL = 4, SIM_ITEM_LIST = 8 };

struct SimItemRecord {
    uint16_t    controlId;
    uint16_t    kind;
    int16_t     flag;
    std::string text;
};

struct SimItemDescription {
    int16_t     listItem;      /* header word at 8 */
    int16_t     labelItem;     /* header word at 20 */
    std::string helpText;
    std::vector<SimItemRecord> items;
};

struct SimResourceStore {
    std::vector<SimResource> resources;
    std::string path;          /* where they were read from */
};

extern SimResourceStore simResources;

/* Parses .res bytes; false and a message on any inconsistency (out is then
** left as it was). */
bool simParseRes(const uint8_t* bytes, size_t size, std::vector<SimResource>* out,
                 std::string* error);
/* Reads a .res file and makes its resources the ones dialogs are built from. */
bool simLoadResources(const std::string& path, std::string* error);
void simSetResources(const std::vector<SimResource>& resources);

/* A resource of that numeric type whose name matches, ignoring ASCII case. */
const SimResource* simFindResource(uint16_t type, const char* name);

bool simParseDialogTemplate(const std::vector<uint8_t>& data, SimDialogTemplate* out,
                            std::string* error);
bool simParseItemDescription(const std::vector<uint8_t>& data, SimItemDescription* out,
                             std::string* error);

#endif
