/* Editing operations: the clipboard (copy, clear, paste), text and element
** insertion, and the three host operations whose effect the module only
** relies on at their call sites (32, 51, 89). */
#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_state.h"

namespace {

/* The document of argument word i, or null with SIM_ERR_BAD_ID /
** SIM_ERR_WRONG_KIND set. */
SimDocument* documentArgument(SimCall* call, int i)
{
    int32_t id = simArgInt(call, i);
    int kind = simObjectKind(id);
    if (kind == SIM_DOCUMENT) return simDocument(id);
    call->error = kind == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
    return nullptr;
}

/* The definition of argument word i, which must belong to doc. */
int32_t definitionArgument(SimCall* call, int i, SimDocument* doc)
{
    int32_t id = simArgInt(call, i);
    int kind = simObjectKind(id);
    if (kind != SIM_DEFINITION) {
        call->error = kind == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
        return 0;
    }
    if (simDocumentOfObject(id) != doc) {
        call->error = SIM_ERR_BAD_ID;
        return 0;
    }
    return id;
}

/* A text location of doc's flow, as an offset; -1 when it is not one. */
int32_t locationArgument(SimCall* call, int i, SimDocument* doc)
{
    const TextLocation* at = (const TextLocation*)simArgPointer(call, i);
    if (at == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return -1;
    }
    if (at->objectId != doc->textObject || at->offset < 0 || at->offset > simFlowLength(doc)) {
        call->error = SIM_ERR_BAD_LOCATION;
        return -1;
    }
    return at->offset;
}

bool selection(SimCall* call, SimDocument* doc, int32_t* begin, int32_t* end)
{
    if (simSelectionOffsets(doc, begin, end)) return true;
    call->error = SIM_ERR_BAD_SELECTION;
    return false;
}

void collapseTo(SimDocument* doc, int32_t offset)
{
    doc->selection = SimSelection{SIM_SEL_TEXT, offset, offset, ElementRange{}};
}

}  // namespace

/* Copying an insertion point copies nothing: the clipboard is then empty. */
void simOpCopySelection(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    int32_t begin = 0, end = 0;
    if (doc == nullptr || !selection(call, doc, &begin, &end)) return;
    simCopyRange(doc, begin, end, &simDocs.clipboard);
}

void simOpClearSelection(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    int32_t begin = 0, end = 0;
    if (doc == nullptr || !selection(call, doc, &begin, &end)) return;
    call->error = simDeleteRange(doc, begin, end);
    if (call->error == SIM_OK) collapseTo(doc, begin);
}

/* Pastes over the selection (a non-empty one is deleted first) and leaves an
** insertion point after what was pasted.  A paste that could not be placed
** (outside the root of a structured flow) changes nothing. */
void simOpPasteClipboard(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    int32_t begin = 0, end = 0;
    if (doc == nullptr || !selection(call, doc, &begin, &end)) return;
    SimPoint point;
    simPointAt(doc, begin, &point);
    bool wholeFlow = begin == 0 && end == simFlowLength(doc);
    if (point.container == -1 && simFlowStructured(doc) && !wholeFlow) {
        call->error = SIM_ERR_BAD_LOCATION;
        return;
    }
    if (doc->first == -1 || wholeFlow) {
        /* the flow will be empty: it takes one root element or text */
        int elements = 0, texts = 0;
        for (const SimFragmentNode& piece : simDocs.clipboard) (piece.element ? elements : texts)++;
        if (elements > 1 || (elements == 1 && texts > 0)) {
            call->error = SIM_ERR_BAD_LOCATION;
            return;
        }
    }
    if (begin < end) {
        call->error = simDeleteRange(doc, begin, end);
        if (call->error != SIM_OK) return;
    }
    int32_t after = begin;
    call->error = simInsertFragment(doc, begin, simDocs.clipboard, &after);
    if (call->error == SIM_OK) collapseTo(doc, after);
    else collapseTo(doc, begin);
}

void simOpAddText(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    if (doc == nullptr) return;
    int32_t offset = locationArgument(call, 1, doc);
    const char* text = simArgString(call, 2);
    if (offset < 0) return;
    if (text == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    int32_t after = offset;
    call->error = simInsertText(doc, offset, text, &after);
    if (call->error != SIM_OK) return;
    TextLocation end{doc->textObject, after};
    *(TextLocation*)simArgPointer(call, 3) = end;
    call->answer = "{" + std::to_string(end.objectId) + ", " + std::to_string(end.offset) + "}";
}

void simOpNewElement(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    if (doc == nullptr) return;
    int32_t definition = definitionArgument(call, 1, doc);
    if (definition == 0) return;
    int32_t offset = locationArgument(call, 2, doc);
    if (offset < 0) return;
    int32_t element = 0;
    call->error = simInsertElement(doc, offset, definition, &element);
    call->reply = element;
}

/* Re-tags the selected root element with the definition passed: the
** selection must be the element selection of exactly the root.  The
** re-tagged root is a new element with a new id (the old id dies, its
** children keep theirs), so the caller must read the flow's root again;
** the selection stays on the root. */
void simOpHostOp89(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    if (doc == nullptr) return;
    int32_t definition = definitionArgument(call, 1, doc);
    if (definition == 0) return;
    int32_t root = simRootElement(doc->id);
    const SimSelection& selected = doc->selection;
    if (root == 0 || selected.kind != SIM_SEL_ELEMENT || selected.elements.begin.parent != 0 ||
        selected.elements.begin.child != root || selected.elements.end.parent != 0 ||
        selected.elements.end.child != 0) {
        call->error = SIM_ERR_BAD_SELECTION;
        return;
    }
    SimNode* rootNode = simElementNode(root);
    rootNode->definition = definition;
    rootNode->id = simRenumberObject(root);
    doc->selection.elements.begin.child = rootNode->id;
    doc->version++;
}

void simOpHostOp32(SimCall* call)
{
    SimDocument* doc = documentArgument(call, 0);
    if (doc == nullptr) return;
    if (simObjectKind(simArgInt(call, 1)) == SIM_DEAD) call->error = SIM_ERR_BAD_ID;
}

void simOpHostOp51(SimCall* call)
{
    documentArgument(call, 0);
}
