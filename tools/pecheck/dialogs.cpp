/* The dialog resources, byte for byte: the host builds the module's dialogs
** from the type-500 item descriptions and the templates beside them, and the
** module reads list selections and control ids in the order they fix.
*/
#include "checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

/* ---------------------------------------------------------------------------
** What the host expects.
*/

enum {
    // Compared as a whole value, so an extra style bit fails the check just as a missing one does.
    DIALOG_STYLE        = 0x04C000C0, /* WS_CLIPSIBLINGS WS_CAPTION DS_MODALFRAME DS_SETFONT */
    DS_SETFONT_BIT      = 0x40,
    DIALOG_WIDTH        = 87,
    FONT_POINTS         = 8,
    ATOM_BUTTON         = 0x0080,
    ATOM_STATIC         = 0x0082,
    ATOM_LISTBOX        = 0x0083,
    LISTBOX_STYLE       = 0x50A30001, /* CHILD VISIBLE BORDER VSCROLL GROUP TABSTOP LBS_NOTIFY */
    // Only lengthens the failure message. A sorted list box already fails because its style is no
    // longer exactly LISTBOX_STYLE.
    LBS_SORT_BIT        = 0x0002,     /* never: the module reads selections as positions in its order */
    LABEL_STYLE         = 0x5802000C, /* CHILD VISIBLE DISABLED GROUP SS_LEFTNOWORDWRAP */
    DEFAULT_BUTTON_STYLE = 0x50030001, /* CHILD VISIBLE GROUP TABSTOP BS_DEFPUSHBUTTON */
    BUTTON_STYLE        = 0x50030000, /* the same with BS_PUSHBUTTON */
    // Control ids run without a gap from here: the buttons, then the list box, then the label.
    // DELETE has buttons 100 to 102, list box 103 and label 104. The item description stores the
    // list box and label as offsets from this base, here 3 and 4.
    FIRST_CONTROL_ID    = 100,
};
static const char fontFace[] = "MS Sans Serif";

struct ButtonRow {
    uint16_t    id;     /* control id */
    const char* text;   /* text in the template */
    int16_t     y;      /* top, dialog units; x 2, size 82 x 12 for all */
};

/* The three dialogs.  Each is a template of type 5 and an item description
** of type 500 under the same name. */
struct DialogRow {
    const char* name;              /* resource name */
    int16_t     height;            /* dialog units; the width is 87 */
    const char* caption;           /* template caption */
    // Signed so that a row can say -1, which goes into the description as the word 0xFFFF.
    int16_t     headerWord;        /* second word of the item description */
    uint16_t    listId;            /* list box control id */
    uint16_t    labelId;           /* hidden label control id, the highest */
    // Entries of `buttons` past this count are zero-filled and must not be read, as their text is
    // null.
    int         buttonCount;
    ButtonRow   buttons[5];        /* by rising id, the first is the default */
    // Entered by hand rather than computed, so checkDescriptions can use it to catch a slip in
    // this table or in expectedDescription.
    size_t      descriptionLength; /* bytes of the item description */
};

// Button tops are listed, not calculated, because the spacing is not quite even: the last EXPRLIB
// button is at 153, where steps of 15 from 107 would give 152.
static const DialogRow dialogs[] = {
    {"DELETE", 151, "Delete...", 1, 103, 104, 3,
     {{100, "Delete", 107}, {101, "Cancel", 122}, {102, "Done", 137}}, 152},
    {"TESSIVAR", 181, "Tessivar", -1, 105, 106, 5,
     {{100, "New", 107}, {101, "Save", 122}, {102, "Change", 137}, {103, "Cancel", 152},
      {104, "Close Editor", 167}}, 200},
    {"EXPRLIB", 168, "Expression Library", -1, 104, 105, 4,
     {{100, "Insert", 107}, {101, "New...", 122}, {102, "Delete...", 137},
      {103, "Change...", 153}}, 176},
};

/* Item-description record of each kind of control. */
struct RecordKind {
    uint16_t    kind;       /* 2 push button, 8 list box, 4 label */
    uint16_t    fourthWord; /* the record's fourth word */
    const char* text;       /* NUL-terminated text closing the record */
};
static const RecordKind buttonRecord  = {2, 0x0000, "clnthelp:button"};
static const RecordKind listBoxRecord = {8, 0xFFFF, "clnthelp:button"};
static const RecordKind labelRecord   = {4, 0x0000, "-1"};
static const char descriptionHeaderText[] = "clnthelp:dbre template";

/* ---------------------------------------------------------------------------
** The expected item description of a dialog, built from its row.
*/
static void put16(Bytes* b, uint32_t v)
{
    // Low byte first, the order in which the resource stores its words; bits above the low 16 are
    // dropped.
    b->push_back((uint8_t)(v & 0xFF));
    b->push_back((uint8_t)(v >> 8 & 0xFF));
}

static void putText(Bytes* b, const char* s)
{
    // The + 1 copies the terminating NUL too, which is part of the stored record and counts
    // towards its length.
    b->insert(b->end(), s, s + strlen(s) + 1);
}

// Eleven header words and the header text come first, then one record per control by rising id.
// For DELETE that is 22 + 23 bytes of header, four records of 24 bytes (three buttons and the list
// box) and a label record of 11, giving 152.
static Bytes expectedDescription(const DialogRow& d)
{
    Bytes b;
    // The two extra items are the list box and the label.
    int items = d.buttonCount + 2;
    put16(&b, 0xFFFF);
    put16(&b, (uint16_t)d.headerWord);
    put16(&b, 0);
    put16(&b, items);
    put16(&b, d.listId - FIRST_CONTROL_ID);
    for (int i = 0; i < 5; i++) put16(&b, 0xFFFF);
    put16(&b, d.labelId - FIRST_CONTROL_ID);
    putText(&b, descriptionHeaderText);
    // The id is derived from the position, so this works only while a row's ids are contiguous. An
    // id that is neither the list box nor the label gets a button record, whether or not the row
    // has such a button. The order differs from the template, where the list box and label come
    // first.
    for (int n = 0; n < items; n++) {
        uint16_t id = (uint16_t)(FIRST_CONTROL_ID + n);
        const RecordKind* k = id == d.listId ? &listBoxRecord
                            : id == d.labelId ? &labelRecord : &buttonRecord;
        put16(&b, id);
        put16(&b, k->kind);
        put16(&b, 0);
        put16(&b, k->fourthWord);
        putText(&b, k->text);
    }
    return b;
}

/* ---------------------------------------------------------------------------
** A plain dialog template, decoded.
*/
struct DialogItem {
    uint32_t      style, exStyle;
    int16_t       x, y, cx, cy;
    uint16_t      id;
    NameOrOrdinal cls, title;
    uint32_t      creationBytes;
};

// decodeTemplate appends to `items` and leaves `face` untouched when there is no font, so it needs
// a fresh object for each dialog.
struct DialogTemplate {
    uint32_t                style, exStyle;
    uint16_t                count;
    int16_t                 x, y, cx, cy;
    NameOrOrdinal           menu, cls;
    std::string             title;
    uint32_t                points;
    std::string             face;
    std::vector<DialogItem> items;
    size_t                  end;   /* offset after the last item */
};

// Decodes the variable-length field that templates use for menu, class and title, and returns the
// offset just after it, so calls can be chained. A first word of 0xFFFF means that an ordinal
// follows, four bytes in all; otherwise the field is a UTF-16 string, and an absent one reads as
// empty text.
size_t readNameOrOrdinal(Reader* r, size_t off, NameOrOrdinal* v)
{
    uint32_t first = read16(r, off);
    if (first == 0xFFFF) { *v = {true, read16(r, off + 2), ""}; return off + 4; }
    size_t end = off;
    *v = {false, 0, readUtf16(r, off, -1, &end)};
    return end;
}

// Walks the template front to back, since each variable-length field fixes where the next one
// starts. The caller must pass a range that lies inside `bytes`, because the copy below does not
// check it.
static bool decodeTemplate(const Bytes& bytes, size_t at, size_t size, DialogTemplate* t)
{
    // Working on a copy of just this resource keeps reads from running on into neighbouring data,
    // and makes offset 0 the template's start, from which the item alignment is counted.
    Bytes own(bytes.begin() + at, bytes.begin() + at + size);
    Reader r = {&own, false};
    t->style   = read32(&r, 0);
    t->exStyle = read32(&r, 4);
    t->count   = (uint16_t)read16(&r, 8);
    t->x  = (int16_t)read16(&r, 10);
    t->y  = (int16_t)read16(&r, 12);
    t->cx = (int16_t)read16(&r, 14);
    t->cy = (int16_t)read16(&r, 16);
    size_t p = readNameOrOrdinal(&r, 18, &t->menu);
    p = readNameOrOrdinal(&r, p, &t->cls);
    t->title = readUtf16(&r, p, -1, &p);
    t->points = 0;
    // Point size and face name are present only with DS_SETFONT. Reading them without it would
    // take the first item's bytes for a font and shift everything after.
    if (t->style & DS_SETFONT_BIT) {
        t->points = read16(&r, p);
        t->face = readUtf16(&r, p + 2, -1, &p);
    }
    // Stopping at the first bad read keeps a corrupt count from adding up to 65535 meaningless
    // items.
    for (unsigned i = 0; i < t->count && !r.bad; i++) {
        // Each item starts on a four-byte boundary: an offset of 45 moves up to 48, while 48
        // stays.
        p = (p + 3) & ~(size_t)3;
        DialogItem it;
        it.style   = read32(&r, p);
        it.exStyle = read32(&r, p + 4);
        it.x  = (int16_t)read16(&r, p + 8);
        it.y  = (int16_t)read16(&r, p + 10);
        it.cx = (int16_t)read16(&r, p + 12);
        it.cy = (int16_t)read16(&r, p + 14);
        it.id = (uint16_t)read16(&r, p + 16);
        p = readNameOrOrdinal(&r, p + 18, &it.cls);
        p = readNameOrOrdinal(&r, p, &it.title);
        /* The creation data's first word counts its own bytes, itself included. */
        it.creationBytes = read16(&r, p);
        // A count of zero still occupies its own word, so the offset moves on by 2.
        p += it.creationBytes ? it.creationBytes : 2;
        t->items.push_back(it);
    }
    t->end = p;
    // The second test catches a last item whose creation data claims to reach past the resource:
    // those bytes are skipped, not read, so the reader alone would not notice.
    return !r.bad && p <= size;
}


/* ---------------------------------------------------------------------------
** The checks.  Each adds one line per fault to `fail`.
*/
/* The resource `type`/`name`, exactly once and in U.S. English; NULL when not. */
static const Resource* findResource(const std::vector<Resource>& all, uint32_t type,
                                    const char* name, Failures* fail)
{
    // The result points into `all`, so it is valid only while that vector lives unchanged. With
    // duplicates the last match is remembered but not returned.
    const Resource* found = nullptr;
    int n = 0;
    for (const Resource& r : all) {
        if (!sameId(r.type, type) || !sameId(r.name, name)) continue;
        n++;
        found = &r;
        if (r.language != US_ENGLISH)
            fail->push_back("resource " + std::to_string(type) + "/" + name + " has language " +
                            std::to_string(r.language));
    }
    if (n != 1) {
        fail->push_back("resource " + std::to_string(type) + "/" + name + " found " +
                        std::to_string(n) + " times");
        return nullptr;
    }
    // The wrong language was already reported in the loop; returning null makes the caller skip
    // the contents without a second message.
    return found->language == US_ENGLISH ? found : nullptr;
}

/* Types 5 and 500 hold the three dialogs and nothing else. */
static void checkNoStrayDialogs(const std::vector<Resource>& all, uint32_t type, Failures* fail)
{
    // Complements findResource, which reports missing and duplicate dialogs but never looks at
    // names outside the table.
    for (const Resource& r : all) {
        if (!sameId(r.type, type)) continue;
        bool known = false;
        for (const DialogRow& d : dialogs) known = known || sameId(r.name, d.name);
        if (!known) fail->push_back("unexpected resource " + std::to_string(type) + "/" +
                                    describe(r.name));
    }
}

static void checkDescriptions(const Bytes& bytes, const std::vector<Resource>& all,
                              Failures* fail)
{
    checkNoStrayDialogs(all, ITEM_DESCRIPTION, fail);
    for (const DialogRow& d : dialogs) {
        Bytes want = expectedDescription(d);
        // Tests the checker itself before the file: a mismatch here means that the table or the
        // builder is wrong, whatever the resource holds.
        if (want.size() != d.descriptionLength)
            fail->push_back(std::string("pecheck's own table for ") + d.name + " builds " +
                            std::to_string(want.size()) + " bytes");
        const Resource* r = findResource(all, ITEM_DESCRIPTION, d.name, fail);
        if (!r) continue;
        if (r->size != want.size())
            fail->push_back(std::string("item description ") + d.name + " is " +
                            std::to_string(r->size) + " bytes, not " +
                            std::to_string(want.size()));
        // A wrong size has been reported above; the common part is still compared, to show where
        // the two diverge.
        size_t n = std::min(r->size, want.size());
        for (size_t i = 0; i < n; i++) {
            if (bytes[r->data + i] == want[i]) continue;
            char line[128];
            snprintf(line, sizeof line, "item description %s: byte %zu is 0x%02X, not 0x%02X",
                     d.name, i, bytes[r->data + i], want[i]);
            fail->push_back(line);
            // Only the first difference is reported, since one inserted or lost byte would make
            // nearly all later ones differ too.
            break;
        }
    }
}

// One control as the template should hold it, with the values shared by all dialogs filled in from
// the constants.
struct ExpectedControl {
    uint16_t    id, atom;
    uint32_t    style;
    int16_t     x, y, cx, cy;
    const char* text;
};

/* The controls of a dialog in template order: list box, hidden label, buttons. */
static std::vector<ExpectedControl> expectedControls(const DialogRow& d)
{
    std::vector<ExpectedControl> c;
    // Order matters, as checkTemplates compares by position: the same controls in another order
    // fail even if each is correct.
    c.push_back({d.listId, ATOM_LISTBOX, LISTBOX_STYLE, 2, 5, 82, 98, ""});
    c.push_back({d.labelId, ATOM_STATIC, LABEL_STYLE, 0, 0, 0, 0, ""});
    for (int i = 0; i < d.buttonCount; i++) {
        const ButtonRow& b = d.buttons[i];
        c.push_back({b.id, ATOM_BUTTON,
                     i == 0 ? (uint32_t)DEFAULT_BUTTON_STYLE : (uint32_t)BUTTON_STYLE,
                     2, b.y, 82, 12, b.text});
    }
    return c;
}

void expectEqual(Failures* fail, const std::string& what, long got, long want)
{
    if (got != want)
        fail->push_back(what + " is " + std::to_string(got) + ", not " + std::to_string(want));
}

void expectText(Failures* fail, const std::string& what, const std::string& got,
                       const std::string& want)
{
    if (got != want) fail->push_back(what + " is \"" + got + "\", not \"" + want + "\"");
}

static void checkTemplates(const Bytes& bytes, const std::vector<Resource>& all, Failures* fail)
{
    checkNoStrayDialogs(all, RT_DIALOG_TYPE, fail);
    for (const DialogRow& d : dialogs) {
        const Resource* r = findResource(all, RT_DIALOG_TYPE, d.name, fail);
        if (!r) continue;
        std::string w = std::string("dialog ") + d.name;
        DialogTemplate t;
        if (!decodeTemplate(bytes, r->data, r->size, &t)) {
            // Fields of a template that failed to decode may be meaningless, so none of them are
            // compared.
            fail->push_back(w + " does not decode as a dialog template");
            continue;
        }
        // Styles are compared here rather than through expectEqual so that the message shows them
        // in hex, where the bits can be read.
        if (t.style != DIALOG_STYLE)
            fail->push_back(w + " style is " + hex(t.style) + ", not " + hex(DIALOG_STYLE));
        expectEqual(fail, w + " extended style", t.exStyle, 0);
        expectEqual(fail, w + " x", t.x, 0);
        expectEqual(fail, w + " y", t.y, 0);
        expectEqual(fail, w + " width", t.cx, DIALOG_WIDTH);
        expectEqual(fail, w + " height", t.cy, d.height);
        if (t.menu.isOrdinal || !t.menu.text.empty()) fail->push_back(w + " has a menu");
        if (t.cls.isOrdinal || !t.cls.text.empty()) fail->push_back(w + " has its own class");
        expectText(fail, w + " caption", t.title, d.caption);
        // A template without DS_SETFONT has size 0 and an empty face, so it fails here and on the
        // next line as well as on its style.
        expectEqual(fail, w + " font size", t.points, FONT_POINTS);
        expectText(fail, w + " font", t.face, fontFace);
        // Up to three trailing bytes pass as alignment padding. The subtraction cannot wrap,
        // because a successful decode guarantees that `end` is within the size.
        if (r->size - t.end >= 4) fail->push_back(w + " has bytes after its last control");
        std::vector<ExpectedControl> want = expectedControls(d);
        expectEqual(fail, w + " control count", t.count, (long)want.size());
        // Both bounds are needed: the count may differ from the table, which was just reported,
        // and the controls present on both sides are still compared.
        for (size_t i = 0; i < want.size() && i < t.items.size(); i++) {
            const DialogItem& it = t.items[i];
            const ExpectedControl& e = want[i];
            std::string c = w + " control " + std::to_string(i);
            expectEqual(fail, c + " id", it.id, e.id);
            if (it.style != e.style)
                fail->push_back(c + " style is " + hex(it.style) + ", not " + hex(e.style) +
                                (e.atom == ATOM_LISTBOX && (it.style & LBS_SORT_BIT)
                                     ? " (LBS_SORT: the list box would reorder the labels)"
                                     : ""));
            expectEqual(fail, c + " extended style", it.exStyle, 0);
            expectEqual(fail, c + " x", it.x, e.x);
            expectEqual(fail, c + " y", it.y, e.y);
            expectEqual(fail, c + " width", it.cx, e.cx);
            expectEqual(fail, c + " height", it.cy, e.cy);
            // A class given by name is a fault even if it names the right class, because the
            // template must use the predefined atom.
            if (!it.cls.isOrdinal) fail->push_back(c + " class is the string " + it.cls.text);
            else expectEqual(fail, c + " class atom", it.cls.ordinal, e.atom);
            if (it.title.isOrdinal) fail->push_back(c + " text is an ordinal");
            else expectText(fail, c + " text", it.title.text, e.text);
            expectEqual(fail, c + " creation data", it.creationBytes, 0);
        }
    }
}

void checkPeDescriptions(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    // When the resources cannot be read the comparison is skipped, as an empty or partial list
    // would report every dialog as missing.
    if (peResources(bytes, &all, fail)) checkDescriptions(bytes, all, fail);
}

void checkPeTemplates(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    if (peResources(bytes, &all, fail)) checkTemplates(bytes, all, fail);
}

// Applies the same two comparisons to a compiled resource file as to the DLL, so both are held to
// one table. One parse serves both, and faults in the descriptions do not stop the templates from
// being checked.
void checkResFile(const Bytes& bytes, Failures* fail)
{
    std::vector<Resource> all;
    if (!readResFile(bytes, &all, fail)) return;
    checkDescriptions(bytes, all, fail);
    checkTemplates(bytes, all, fail);
}
