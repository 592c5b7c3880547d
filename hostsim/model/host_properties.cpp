/* Object properties: the table of what each kind of object carries, and the
** get and set operations over it (getInt ... setElementRange, getText). */
#include <string>

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_choices.h"
#include "hostsim/model/host_dialogs.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_log.h"
#include "hostsim/model/host_menus.h"
#include "hostsim/model/host_protocol.h"
#include "hostsim/model/host_resources.h"
#include "hostsim/model/host_state.h"

namespace {

// Answers the module's requests to read and write object properties, driven by one table of codes.
// The get and set handlers first call resolve, which checks object, property, access and
// container, and gives back the table row or null with the error set. After that they look objects
// up without null checks, because a matching row proves that the object is live and of the right
// kind. They then switch on the row's code to reach the field in the document, dialog, menu or
// session state. simOpGetText has no property code and makes its own checks in a similar order.
const int SIM_SESSION = -1;   /* object 0 */

// Each handler passes the kind it deals in to resolve, so asking for a string property through
// getInt is refused.
enum ValueKind { V_INT, V_STRING, V_ID, V_TEXT_RANGE, V_ELEMENT_RANGE, V_STRINGS };

/* Property code, kind of object that carries it, kind of value, readable,
** writable.  Anything else is answered SIM_ERR_BAD_PROPERTY. */
struct PropertyRow {
    int32_t code;
    int     objectKind;
    int     valueKind;
    bool    readable;
    bool    writable;
};

// A new row also needs a branch in its handler: simOpGetInt would answer 0 for a code it does not
// list, and the string and id handlers end in a default or else that takes whatever is left.
const PropertyRow propertyTable[] = {
    {  20, SIM_DOCUMENT,    V_STRING,        true,  false },  /* name */
    {  30, SIM_DIALOG,      V_STRING,        true,  true  },  /* title */
    {  32, SIM_DOCUMENT,    V_INT,           true,  true  },
    {  47, SIM_SESSION,     V_STRING,        true,  false },  /* platform name */
    {  51, SIM_SESSION,     V_ID,            true,  true  },  /* active document */
    {  84, SIM_SESSION,     V_STRING,        true,  false },  /* directories */
    {  89, SIM_SESSION,     V_STRING,        true,  false },
    {  90, SIM_SESSION,     V_STRING,        true,  false },
    { 108, SIM_DOCUMENT,    V_STRING,        true,  true  },  /* status line */
    { 109, SIM_DOCUMENT,    V_TEXT_RANGE,    true,  true  },  /* text selection */
    { 110, SIM_DOCUMENT,    V_INT,           true,  true  },  /* on screen */
    { 422, SIM_DOCUMENT,    V_ID,            true,  false },  /* main flow */
    { 972, SIM_FRAME,       V_ID,            true,  false },  /* the frame's text object */
    {1071, SIM_ELEMENT,     V_TEXT_RANGE,    true,  false },  /* element's text range */
    {1169, SIM_FLOW,        V_ID,            true,  false },  /* the flow's frame */
    {1494, SIM_DOCUMENT,    V_ELEMENT_RANGE, false, true  },  /* element selection */
    {1509, SIM_FLOW,        V_ID,            true,  false },  /* root element */
    {1621, SIM_ELEMENT,     V_ID,            true,  false },  /* definition */
    {1622, SIM_ELEMENT,     V_ID,            true,  false },  /* parent */
    {1623, SIM_ELEMENT,     V_ID,            true,  false },  /* first child */
    {1624, SIM_ELEMENT,     V_ID,            true,  false },  /* last child */
    {1625, SIM_ELEMENT,     V_ID,            true,  false },  /* previous sibling */
    {1626, SIM_ELEMENT,     V_ID,            true,  false },  /* next sibling */
    {1702, SIM_DIALOG_ITEM, V_INT,           true,  true  },  /* list selection */
    {1703, SIM_DIALOG_ITEM, V_STRINGS,       false, true  },  /* list labels */
    {1706, SIM_DIALOG,      V_INT,           true,  false },  /* double-click flag */
    {1708, SIM_DIALOG_ITEM, V_INT,           true,  true  },  /* sensitive */
    {1713, SIM_DIALOG_ITEM, V_INT,           true,  true  },  /* offered */
    {1923, SIM_MENU_ITEM,   V_ID,            true,  true  },  /* the item's command */
};

SimNode& node(int32_t index)
{
    // The index must be a real one: the links between nodes use -1 for none, which callers test
    // first. The reference leads into a vector and does not outlast its growth.
    return simDocs.nodes[(size_t)index];
}

/* Element navigation: at most one text run stands between two elements. */
int32_t elementAt(int32_t index, bool forward)
{
    // Text runs are the nodes with id 0, and one step past such a run reaches an element or the
    // end. For a text run followed by an element, going forward gives the element; for a lone run
    // it gives 0.
    if (index != -1 && node(index).id == 0) index = forward ? node(index).next : node(index).prev;
    return index == -1 ? 0 : node(index).id;
}

/* The container an object must be addressed with, or -1 when any menu that
** holds it will do. */
int32_t expectedContainer(int32_t object, int kind)
{
    // Called once the object is known to be live, so the document and the dialog found here are
    // used without a null check.
    switch (kind) {
    case SIM_FLOW: case SIM_FRAME: case SIM_TEXT: case SIM_ELEMENT: case SIM_DEFINITION:
        return simDocumentOfObject(object)->id;
    case SIM_DIALOG_ITEM: {
        SimDialog* dialog = nullptr;
        simDialogItem(object, &dialog);
        return dialog->id;
    }
    case SIM_MENU_ITEM: case SIM_COMMAND:
        return -1;
    default:
        return 0;
    }
}

bool menuHolds(int32_t menuId, int32_t item)
{
    // A container that is not a live menu holds nothing, so container 0 is refused for a menu
    // item.
    SimMenu* menu = simMenu(menuId);
    if (menu == nullptr) return false;
    for (int32_t held : menu->items)
        if (held == item) return true;
    return false;
}

/* Checks the object, the container and the property against the table. */
const PropertyRow* resolve(SimCall* call, int valueKind, bool write)
{
    int32_t container = simArgInt(call, 0);
    int32_t object = simArgInt(call, 1);
    int32_t code = simArgInt(call, 2);
    // Object 0 stands for the session and is not looked up in the object table.
    int kind = object == 0 ? SIM_SESSION : simObjectKind(object);
    if (kind == SIM_DEAD) { call->error = SIM_ERR_BAD_ID; return nullptr; }
    const PropertyRow* row = nullptr;
    bool known = false;
    // The whole table is scanned so that two errors can be told apart: 110 asked of a dialog is a
    // known code on the wrong kind, while a code with no row is a bad property.
    for (const PropertyRow& candidate : propertyTable) {
        if (candidate.code != code) continue;
        known = true;
        if (candidate.objectKind == kind) row = &candidate;
    }
    if (row == nullptr) {
        call->error = known ? SIM_ERR_WRONG_KIND : SIM_ERR_BAD_PROPERTY;
        return nullptr;
    }
    // Value kind and access share one error: reading 20 as an int and writing 20 as a string are
    // both bad properties.
    if (row->valueKind != valueKind || (write ? !row->writable : !row->readable)) {
        call->error = SIM_ERR_BAD_PROPERTY;
        return nullptr;
    }
    // The table knows dialog items as one kind, so the limit to list controls is checked here. The
    // row has already matched, which means that the object is a dialog item and the lookup can be
    // used directly.
    if ((code == 1702 || code == 1703) && simDialogItem(object)->kind != SIM_ITEM_LIST) {
        call->error = SIM_ERR_WRONG_KIND;
        return nullptr;
    }
    // The container is checked last, so a wrong code is reported even when the container is wrong
    // too. A dialog item needs its dialog's id, and a document needs 0.
    int32_t expected = kind == SIM_SESSION ? 0 : expectedContainer(object, kind);
    bool containerOk = expected == -1 ? menuHolds(container, object) : container == expected;
    if (!containerOk) {
        call->error = SIM_ERR_BAD_CONTAINER;
        return nullptr;
    }
    return row;
}

std::string rangeText(const TextRange& range)
{
    // A range from offset 0 to 5 in object 12 reads {{12, 0}, {12, 5}}.
    return "{{" + std::to_string(range.begin.objectId) + ", " + std::to_string(range.begin.offset) +
           "}, {" + std::to_string(range.end.objectId) + ", " + std::to_string(range.end.offset) + "}}";
}

void answerString(SimCall* call, const std::string& value)
{
    // The reply carries the address of a host string made from the value, while the answer holds
    // the same value in quoted form.
    call->reply = (intptr_t)simHostString(value);
    call->answer = simQuote(value.c_str());
}

}  // namespace

void simOpGetInt(SimCall* call)
{
    // The cases below cover the readable int rows of the table one for one.
    const PropertyRow* row = resolve(call, V_INT, false);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    int32_t value = 0;
    switch (row->code) {
    case 32:   value = simDocument(object)->mark32; break;
    case 110:  value = simDocument(object)->visible; break;
    case 1706: value = simDialog(object)->doubleClick; break;
    case 1702: value = simDialogItem(object)->selection; break;
    case 1708: value = simDialogItem(object)->sensitive; break;
    case 1713: value = simDialogItem(object)->offered; break;
    }
    call->reply = value;
}

void simOpSetInt(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_INT, true);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    int32_t value = simArgInt(call, 3);
    switch (row->code) {
    case 32:  simDocument(object)->mark32 = value; break;
    case 110:
        /* Showing a document does not activate it; hiding the active one
        ** hands activity back to the last one still on screen. */
        simDocument(object)->visible = value != 0 ? 1 : 0;
        if (value == 0) simDocumentLeftScreen(object);
        break;
    case 1702: {
        SimDialogItem* item = simDialogItem(object);
        // With three labels -1, 0, 1 and 2 are accepted and 3 is refused; an empty list accepts
        // just -1. The cast keeps the comparison signed: against a size_t, -1 would become a huge
        // number and be refused.
        if (value < -1 || value >= (int32_t)item->labels.size()) {
            call->error = SIM_ERR_BAD_VALUE;
            return;
        }
        item->selection = value;
        break;
    }
    // Flags are stored as 0 or 1, so a value of 5 reads back as 1.
    case 1708: simDialogItem(object)->sensitive = value != 0 ? 1 : 0; break;
    case 1713: simDialogItem(object)->offered = value != 0 ? 1 : 0; break;
    }
}

void simOpGetString(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_STRING, false);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    switch (row->code) {
    case 20:  answerString(call, simDocument(object)->name); break;
    case 30:  answerString(call, simDialog(object)->title); break;
    case 108: answerString(call, simDocument(object)->statusLine); break;
    // The readable string codes left over, 47, 84, 89 and 90, belong to the session, and the code
    // itself is the key.
    default:  answerString(call, simSession.sessionStrings[row->code]); break;
    }
}

void simOpSetString(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_STRING, true);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    const char* value = simArgString(call, 3);
    // Refused before anything is stored: a std::string cannot be assigned from a null pointer.
    if (value == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    // The writable string rows are 30 and 108, so the else branch is the status line. Another
    // writable string needs a branch of its own here.
    if (row->code == 30) simDialog(object)->title = value;
    else simDocument(object)->statusLine = value;
}

void simOpGetId(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_ID, false);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    int32_t value = 0;
    switch (row->code) {
    case 51:   value = simActiveDocument(); break;
    // From a document, 422 leads to its flow, 1169 from the flow to the frame, and 972 from the
    // frame to the text object. All three ids are kept in the document itself.
    case 422:  value = simDocument(object)->flow; break;
    case 1169: value = simDocumentOfObject(object)->frame; break;
    case 972:  value = simDocumentOfObject(object)->textObject; break;
    case 1509: {
        SimDocument* doc = simDocumentOfObject(object);
        // The first node at the top level may be a text run, so the root is sought from there
        // forwards.
        value = elementAt(doc->first, true);
        break;
    }
    case 1923: value = simMenuItem(object)->command; break;
    default: {
        // The codes left over are 1621 to 1626, which belong to elements.
        SimNode* element = simElementNode(object);
        switch (row->code) {
        case 1621: value = element->definition; break;
        // The parent is kept as a node index, with -1 at the top level; the module gets an id, or
        // 0.
        case 1622: value = element->parent == -1 ? 0 : node(element->parent).id; break;
        case 1623: value = elementAt(element->first, true); break;
        // Last child and previous sibling are sought backwards, first child and next sibling
        // forwards. For children text, element, text, the last node is a run, and the step back
        // finds the element.
        case 1624: value = elementAt(element->last, false); break;
        case 1625: value = elementAt(element->prev, false); break;
        case 1626: value = elementAt(element->next, true); break;
        }
    }
    }
    call->reply = value;
}

void simOpSetId(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_ID, true);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    int32_t value = simArgInt(call, 3);
    // The writable id rows are 51 and 1923, so the else branch is the menu item. In both branches
    // a value of 0 is let through without a kind check, and here the kind is checked before the
    // document is looked up.
    if (row->code == 51) {
        /* Only a window on screen can be made active. */
        if (value != 0 && (simObjectKind(value) != SIM_DOCUMENT || !simDocument(value)->visible)) {
            call->error = SIM_ERR_BAD_VALUE;
            return;
        }
        simSetActiveDocument(value);
    } else {
        // 0 takes the command off the item; another value must be a live command.
        if (value != 0 && simObjectKind(value) != SIM_COMMAND) {
            call->error = SIM_ERR_BAD_VALUE;
            return;
        }
        simMenuItem(object)->command = value;
    }
}

void simOpSetStrings(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_STRINGS, true);
    if (row == nullptr) return;
    const StringList* list = (const StringList*)simArgPointer(call, 3);
    // An empty list may come with a null array, while a list with a length must have one.
    if (list == nullptr || list->len < 0 || (list->len > 0 && list->val == nullptr)) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    // Collected on the side, so a null label halfway through leaves the control with its old
    // labels and selection.
    std::vector<std::string> labels;
    labels.reserve((size_t)list->len);
    for (int32_t i = 0; i < list->len; i++) {
        if (list->val[i] == nullptr) {
            call->error = SIM_ERR_BAD_ARGUMENT;
            return;
        }
        labels.push_back(list->val[i]);
    }
    SimDialogItem* item = simDialogItem(simArgInt(call, 1));
    /* A list control forgets its selection when its contents are replaced,
    ** even by the same labels: none until the module sets one.  A host may
    ** keep the position instead, past the end of a shorter list too. */
    item->labels = std::move(labels);
    if (!simHostChoices().listKeepsSelection) item->selection = -1;
}

void simOpGetTextRange(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_TEXT_RANGE, false);
    if (row == nullptr) return;
    int32_t object = simArgInt(call, 1);
    TextRange range{{0, 0}, {0, 0}};
    if (row->code == 109) {
        range = simTextSelection(object);
    } else {
        SimDocument* doc = simDocumentOfObject(object);
        // The lookup gives a pointer into the nodes vector, and subtracting its start turns that
        // into the index the offset functions take.
        int32_t element = (int32_t)(simElementNode(object) - simDocs.nodes.data());
        int32_t begin = simNodeOffset(element);
        range.begin = TextLocation{doc->textObject, begin};
        // The end is the last offset inside the element, not the one after it: an element at 10
        // with length 6 gives 10 to 15.
        range.end = TextLocation{doc->textObject, begin + simNodeLength(element) - 1};
    }
    *(TextRange*)simArgPointer(call, 3) = range;
    call->answer = rangeText(range);
}

void simOpSetTextRange(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_TEXT_RANGE, true);
    if (row == nullptr) return;
    // 109 is the one writable text range in the table, so the object is a document.
    SimDocument* doc = simDocument(simArgInt(call, 1));
    const TextRange* range = (const TextRange*)simArgPointer(call, 3);
    if (range == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    // Object id 0 at both ends clears the selection, whatever the offsets are. With 0 at just one
    // end, the range goes on to the location check.
    if (range->begin.objectId == 0 && range->end.objectId == 0) {
        doc->selection = SimSelection{SIM_SEL_NONE, 0, 0, ElementRange{}};
        return;
    }
    // Both ends must lie in this document's text object, in order, and the end may equal the
    // flow's length. In a flow of length 20, 5 to 5 is an insertion point, 5 to 20 is accepted and
    // 5 to 21 is refused.
    if (range->begin.objectId != doc->textObject || range->end.objectId != doc->textObject ||
        range->begin.offset < 0 || range->begin.offset > range->end.offset ||
        range->end.offset > simFlowLength(doc)) {
        call->error = SIM_ERR_BAD_LOCATION;
        return;
    }
    doc->selection = SimSelection{SIM_SEL_TEXT, range->begin.offset, range->end.offset, ElementRange{}};
}

void simOpSetElementRange(SimCall* call)
{
    const PropertyRow* row = resolve(call, V_ELEMENT_RANGE, true);
    if (row == nullptr) return;
    SimDocument* doc = simDocument(simArgInt(call, 1));
    const ElementRange* range = (const ElementRange*)simArgPointer(call, 3);
    if (range == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    // The offsets serve to check the range: -1 marks a location that cannot be placed, and the
    // ends must be in order.
    int32_t begin = simElementLocationOffset(doc, range->begin);
    int32_t end = simElementLocationOffset(doc, range->end);
    if (begin == -1 || end == -1 || begin > end) {
        call->error = SIM_ERR_BAD_LOCATION;
        return;
    }
    // The range is kept as element locations, as it was given, with the text offsets left at 0.
    doc->selection = SimSelection{SIM_SEL_ELEMENT, 0, 0, *range};
}

/* getText: the string items of an element (its runs and those of its
** descendants, offsets counted from the start of its content) or of the
** whole flow (its text object).  Flags without bit 1 ask for no string items. */
void simOpGetText(SimCall* call)
{
    int32_t object = simArgInt(call, 1);
    int32_t flags = simArgInt(call, 2);
    int kind = simObjectKind(object);
    // The checks run from dead object to wrong kind to wrong container, and the document is looked
    // up once the kind is known to have one.
    if (kind == SIM_DEAD) { call->error = SIM_ERR_BAD_ID; return; }
    if (kind != SIM_ELEMENT && kind != SIM_TEXT) { call->error = SIM_ERR_WRONG_KIND; return; }
    SimDocument* doc = simDocumentOfObject(object);
    if (simArgInt(call, 0) != doc->id) { call->error = SIM_ERR_BAD_CONTAINER; return; }
    // For an element the walk starts at its first child, so the element's own position plays no
    // part; for the text object it starts at the document's first node.
    int32_t first = kind == SIM_ELEMENT ? simElementNode(object)->first : doc->first;
    std::vector<SimRun> runs;
    if (flags & 1) runs = simTextRuns(first);   /* offsets from the start of the content */
    // With no runs the module gets length 0 and a null array, and no block is allocated.
    TextItemList list{(int32_t)runs.size(), nullptr};
    std::string answer = "[";
    if (!runs.empty()) {
        // The array is a host block, not memory owned by this function, because the module reads
        // it after the handler has returned.
        list.val = (TextItem*)simHostBlock(runs.size() * sizeof(TextItem));
        for (size_t i = 0; i < runs.size(); i++) {
            const SimNode& run = node(runs[i].node);
            list.val[i].offset = runs[i].offset;
            list.val[i].dataType = 1;
            // Each text gets a host string of its own, so the list does not point into the
            // document's nodes.
            list.val[i].value.string = simHostString(run.text);
            if (i > 0) answer += ", ";
            // Built alongside the list, so runs at offsets 0 and 5 appear as two groups in the
            // order of the array, each with offset, type 1 and quoted text.
            answer += "{" + std::to_string(runs[i].offset) + ", 1, " + simQuote(run.text.c_str()) + "}";
        }
    }
    *(TextItemList*)simArgPointer(call, 3) = list;
    call->answer = answer + "]";
}
