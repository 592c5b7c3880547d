/* The document store: documents, definitions, elements, selections. */
#include "hostsim/model/host_documents.h"

#include <strings.h>

#include <vector>

#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_log.h"
#include "hostsim/model/host_state.h"

// Holds documents, definitions and nodes in the vectors of one store and turns object ids into
// places in them through simObject, whose owner is the document index and whose index is the place
// of a node or definition. The tree readers start from a document's or element's first child and
// follow next until -1, taking a node with id 0 as text and any other as an element. Lookups hand
// out pointers into the vectors, so one must not be kept across a call that adds to the same
// vector.
SimDocumentStore simDocs;

namespace {

// Does no range check: -1 is the end of a sibling list, so callers test for it before they come
// here.
SimNode& node(int32_t index)
{
    return simDocs.nodes[(size_t)index];
}

// Joins the runs with nothing between them, so text that crosses an element boundary reads as
// continuous and its offsets are not flow positions, which also count the markers.
void appendText(int32_t child, std::string* out)
{
    for (; child != -1; child = node(child).next) {
        if (node(child).id == 0) out->append(node(child).text);
        else appendText(node(child).first, out);
    }
}

std::string outlineOf(int32_t child)
{
    std::string text;
    for (; child != -1; child = node(child).next) {
        if (!text.empty()) text += " ";
        const SimNode& n = node(child);
        if (n.id == 0) text += simQuote(n.text.c_str());
        else text += simDefinitionName(n.definition) + "(" + outlineOf(n.first) + ")";
    }
    return text;
}

// Mirrors outlineOf, but takes definition names from the pieces themselves, so it needs no
// document or definition id.
std::string outlineOfFragment(const std::vector<SimFragmentNode>& content)
{
    std::string text;
    for (const SimFragmentNode& piece : content) {
        if (!text.empty()) text += " ";
        if (piece.element) text += piece.definition + "(" + outlineOfFragment(piece.children) + ")";
        else text += simQuote(piece.text.c_str());
    }
    return text;
}

// Searches in document order, testing an element before its children, so when an outer and an
// inner element both match, the outer one is returned.
int32_t findElement(int32_t child, int32_t definition, const std::string& text)
{
    for (; child != -1; child = node(child).next) {
        if (node(child).id == 0) continue;
        if (node(child).definition == definition && simElementText(node(child).id) == text)
            return node(child).id;
        int32_t found = findElement(node(child).first, definition, text);
        if (found != 0) return found;
    }
    return 0;
}

}  // namespace

// Walks the tree with its own stack and counts one position for each marker. For Name("Alpha")
// Body("x") the runs come out at 1 and 8: Name begins at 0, Alpha takes 1 to 5, Name ends at 6 and
// Body begins at 7. An offset is relative to first, and -1 gives an empty list.
std::vector<SimRun> simTextRuns(int32_t first)
{
    std::vector<SimRun> runs;
    std::vector<int32_t> stack;   /* the elements whose children are being walked */
    int32_t offset = 0;
    int32_t child = first;
    for (;;) {
        if (child == -1) {
            if (stack.empty()) break;
            // The children are done, so the walk goes on with the sibling after their parent; next
            // must be read before the pop removes that parent.
            child = node(stack.back()).next;
            stack.pop_back();
            offset++;   /* the end marker */
            continue;
        }
        if (node(child).id != 0) {
            stack.push_back(child);
            child = node(child).first;
            offset++;   /* the begin marker */
            continue;
        }
        runs.push_back(SimRun{child, offset});
        offset += (int32_t)node(child).text.size();
        child = node(child).next;
    }
    return runs;
}

// Does nothing unless docId is the active document. The history is read from its newest entry
// back, passing over docId itself, which is still alive when it was only hidden, and documents
// that are closed or not visible. When none qualifies, the active document stays 0.
void simDocumentLeftScreen(int32_t docId)
{
    if (docId == 0 || simSession.activeDocument != docId) return;
    simSession.activeDocument = 0;
    const std::vector<int32_t>& history = simSession.activations;
    for (auto earlier = history.rbegin(); earlier != history.rend(); ++earlier) {
        const SimDocument* doc = simDocument(*earlier);
        if (*earlier != docId && doc != nullptr && doc->visible) {
            simSetActiveDocument(*earlier);   /* now the most recently active */
            return;
        }
    }
}

void simResetDocuments(void)
{
    simDocs = SimDocumentStore{};
}

// Returns the index, not the object id. The index is taken before the push, and the new objects
// record it as their owner, so no other document may be added in between. Equal versions mean
// there is nothing unsaved, and an empty document counts as indexed because it has no tokens to
// make.
int32_t simNewDocument(const std::string& name)
{
    int32_t index = (int32_t)simDocs.documents.size();
    SimDocument doc;
    doc.id = simNewObject(SIM_DOCUMENT, index, index);
    doc.open = true;
    doc.name = name;
    doc.flow = simNewObject(SIM_FLOW, index, 0);
    doc.frame = simNewObject(SIM_FRAME, index, 0);
    doc.textObject = simNewObject(SIM_TEXT, index, 0);
    doc.first = doc.last = -1;
    doc.visible = 0;
    doc.mark32 = 0;
    doc.selection = SimSelection{SIM_SEL_NONE, 0, 0, ElementRange{}};
    doc.version = 1;
    doc.savedVersion = 1;
    doc.positions = -1;
    doc.indexed = true;
    simDocs.documents.push_back(doc);
    return index;
}

SimDocument* simDocument(int32_t docId)
{
    const SimObject* object = simObject(docId);
    if (object == nullptr || object->kind != SIM_DOCUMENT) return nullptr;
    return &simDocs.documents[(size_t)object->owner];
}

int32_t simDocumentIndexOf(int32_t docId)
{
    const SimObject* object = simObject(docId);
    if (object == nullptr || object->kind != SIM_DOCUMENT) return -1;
    return object->owner;
}

SimDocument* simDocumentOfObject(int32_t objectId)
{
    const SimObject* object = simObject(objectId);
    if (object == nullptr) return nullptr;
    switch (object->kind) {
    case SIM_DOCUMENT: case SIM_FLOW: case SIM_FRAME: case SIM_TEXT:
    case SIM_ELEMENT: case SIM_DEFINITION: {
        SimDocument* doc = &simDocs.documents[(size_t)object->owner];
        // A closed document keeps its slot in the vector, so the open flag is checked as well as
        // the object.
        return doc->open ? doc : nullptr;
    }
    default:
        return nullptr;
    }
}

namespace {

/* One file's Windows names: case aside, and with / and \ both separators,
** a run of them counting as one (C:/Home/letter.doc is C:\Home\letter.doc),
** and with . and .. taken as Windows takes them (C:\Home\.\letter.doc and
** C:\Home\..\Home\letter.doc are C:\Home\letter.doc too). */
std::string comparableName(const std::string& name)
{
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end, where an imagined separator completes the last part.
    for (size_t i = 0; i <= name.size(); i++) {
        char c = i < name.size() ? name[i] : '\\';
        if (c == '/') c = '\\';
        if (c != '\\') {
            // Folds only the ASCII letters; other bytes must match exactly.
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
            part += c;
            continue;
        }
        if (part == "..") {
            if (parts.size() > 1) parts.pop_back();   /* never above the drive */
        } else if (part != "." && !(part.empty() && !parts.empty())) {
            // An empty part is kept only at the front, so \a and a stay different names.
            // C:/Home/../Home//letter.doc gives c:, home, drops home, adds it again, skips the
            // empty part and ends as c:\home\letter.doc.
            parts.push_back(part);
        }
        part.clear();
    }
    std::string comparable;
    for (size_t i = 0; i < parts.size(); i++) comparable += (i > 0 ? "\\" : "") + parts[i];
    return comparable;
}

}  // namespace

int32_t simFindDocumentByName(const std::string& name)
{
    std::string wanted = comparableName(name);
    for (const SimDocument& doc : simDocs.documents)
        if (doc.open && comparableName(doc.name) == wanted) return doc.id;
    return 0;
}

int32_t simDefinitionFor(int32_t docIndex, const std::string& name)
{
    SimDocument& doc = simDocs.documents[(size_t)docIndex];
    // Names are compared exactly, case included, and only within this document, so two documents
    // have separate definitions of one name.
    for (int32_t id : doc.definitions)
        if (simDocs.definitions[(size_t)simObject(id)->index].name == name) return id;
    int32_t index = (int32_t)simDocs.definitions.size();
    // The object must carry the place the definition is about to take, so index is read before the
    // push below.
    int32_t id = simNewObject(SIM_DEFINITION, docIndex, index);
    simDocs.definitions.push_back(SimDefinition{id, docIndex, name});
    doc.definitions.push_back(id);
    return id;
}

int32_t simFindDefinition(int32_t docId, const std::string& name)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return 0;
    for (int32_t id : doc->definitions)
        if (simDocs.definitions[(size_t)simObject(id)->index].name == name) return id;
    return 0;
}

std::string simDefinitionName(int32_t definitionId)
{
    const SimObject* object = simObject(definitionId);
    if (object == nullptr || object->kind != SIM_DEFINITION) return std::string();
    return simDocs.definitions[(size_t)object->index].name;
}

SimNode* simElementNode(int32_t elementId)
{
    const SimObject* object = simObject(elementId);
    if (object == nullptr || object->kind != SIM_ELEMENT) return nullptr;
    return &simDocs.nodes[(size_t)object->index];
}

// Passes over text at the top level; an empty flow or one holding only text gives 0.
int32_t simRootElement(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return 0;
    for (int32_t child = doc->first; child != -1; child = node(child).next)
        if (node(child).id != 0) return node(child).id;
    return 0;
}

std::vector<int32_t> simChildElements(int32_t elementId)
{
    std::vector<int32_t> children;
    SimNode* element = simElementNode(elementId);
    if (element == nullptr) return children;
    for (int32_t child = element->first; child != -1; child = node(child).next)
        if (node(child).id != 0) children.push_back(node(child).id);
    return children;
}

std::string simElementText(int32_t elementId)
{
    std::string text;
    SimNode* element = simElementNode(elementId);
    if (element != nullptr) appendText(element->first, &text);
    return text;
}

std::string simFlowText(int32_t docId)
{
    std::string text;
    SimDocument* doc = simDocument(docId);
    if (doc != nullptr) appendText(doc->first, &text);
    return text;
}

int32_t simFindElement(int32_t docId, const std::string& definition, const std::string& text)
{
    SimDocument* doc = simDocument(docId);
    int32_t definitionId = simFindDefinition(docId, definition);
    if (doc == nullptr || definitionId == 0) return 0;
    return findElement(doc->first, definitionId, text);
}

std::string simOutline(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    return doc != nullptr ? outlineOf(doc->first) : std::string();
}

std::string simElementOutline(int32_t elementId)
{
    SimNode* element = simElementNode(elementId);
    if (element == nullptr) return std::string();
    return simDefinitionName(element->definition) + "(" + outlineOf(element->first) + ")";
}

std::string simClipboardOutline(void)
{
    return outlineOfFragment(simDocs.clipboard);
}
