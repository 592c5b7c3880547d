/* The text model of a flow: offsets, places, and copying, deleting and
** inserting content. */
#include "hostsim/host_documents.h"

#include "hostsim/host_errors.h"
#include "hostsim/host_state.h"

namespace {

// Keeps a flow as a tree of nodes in the shared vector simDocs.nodes, linked by index, and turns
// offsets into places in that tree and back. A text run takes one position per char, an element
// one before its content and one after. Edits find their places with simPointAt, split runs there,
// relink and merge nodes, then raise doc->version. simLayout recomputes start and length when
// laidOut differs from version, so offsets are read only after calling it. Indexes stay valid as
// the vector grows; a SimNode reference may not survive newNode.
SimNode& node(int32_t index)
{
    return simDocs.nodes[(size_t)index];
}

// An id of 0 marks a text run. -1 is accepted so that callers can pass a missing neighbour
// straight in.
bool isText(int32_t index)
{
    return index != -1 && node(index).id == 0;
}

int32_t documentIndex(const SimDocument* doc)
{
    // Works by pointer difference, so doc must point into simDocs.documents and not at a copy.
    return (int32_t)(doc - simDocs.documents.data());
}

/* The first and last child of a container (-1: the top of the flow). */
int32_t& firstOf(SimDocument* doc, int32_t container)
{
    // Given by reference so that linkBefore and unlink can rewrite the ends of the flow and of an
    // element in the same way.
    return container < 0 ? doc->first : node(container).first;
}

int32_t& lastOf(SimDocument* doc, int32_t container)
{
    return container < 0 ? doc->last : node(container).last;
}

// Walks siblings with one running offset. An element at 0 holding "ab" gets start 0, its text
// start 1 and length 2, and the element length 4.
void layoutChildren(int32_t child, int32_t* offset)
{
    for (; child != -1; child = node(child).next) {
        SimNode& n = node(child);
        n.start = *offset;
        if (n.id == 0) {
            *offset += (int32_t)n.text.size();
        } else {
            *offset += 1;
            layoutChildren(n.first, offset);
            *offset += 1;
        }
        n.length = *offset - n.start;
    }
}

int32_t newNode(SimDocument* doc, bool element, int32_t definition, const std::string& text)
{
    int32_t index = (int32_t)simDocs.nodes.size();
    SimNode n;
    n.id = 0;
    n.definition = element ? definition : 0;
    n.doc = documentIndex(doc);
    n.parent = n.prev = n.next = n.first = n.last = -1;
    n.text = element ? std::string() : text;
    n.start = n.length = 0;
    n.alive = true;
    // This can move the whole vector, so callers hold indexes across newNode and look nodes up
    // again.
    simDocs.nodes.push_back(n);
    if (element) node(index).id = simNewObject(SIM_ELEMENT, n.doc, index);
    return index;
}

/* Links node `index` into container just before `before` (-1: at the end). */
void linkBefore(SimDocument* doc, int32_t container, int32_t before, int32_t index)
{
    node(index).parent = container;
    // Without a `before`, the old last child becomes the left neighbour. If there is no left
    // neighbour, the new node becomes the container's first child.
    int32_t prev = before == -1 ? lastOf(doc, container) : node(before).prev;
    node(index).prev = prev;
    node(index).next = before;
    if (prev == -1) firstOf(doc, container) = index; else node(prev).next = index;
    if (before == -1) lastOf(doc, container) = index; else node(before).prev = index;
}

void unlink(SimDocument* doc, int32_t index)
{
    SimNode& n = node(index);
    if (n.prev == -1) firstOf(doc, n.parent) = n.next; else node(n.prev).next = n.next;
    if (n.next == -1) lastOf(doc, n.parent) = n.prev; else node(n.next).prev = n.prev;
    // A caller walking the list must read next or prev before unlinking. The parent index is left
    // as it was.
    n.prev = n.next = -1;
}

// Dead nodes keep their slot in the vector, so the indexes of other nodes do not shift; elements
// also have their object ended.
void killSubtree(int32_t index)
{
    for (int32_t child = node(index).first; child != -1; child = node(child).next) killSubtree(child);
    node(index).alive = false;
    if (node(index).id != 0) simKillObject(node(index).id);
}

/* Joins a text run with a text run after it, so no two runs are adjacent. */
void mergeWithNext(SimDocument* doc, int32_t index)
{
    // Does nothing unless both neighbours are text runs, so callers need not test first. The left
    // node survives and the right one dies, which decides which index a caller may go on using.
    if (!isText(index) || !isText(node(index).next)) return;
    int32_t next = node(index).next;
    node(index).text += node(next).text;
    unlink(doc, next);
    killSubtree(next);
}

/* Splits the text run at a place inside it; gives the node the place now
** lies just before (-1: the end of the container). */
int32_t splitAt(SimDocument* doc, const SimPoint& point)
{
    // A place already between two nodes needs no split, and so no empty run is made.
    if (point.before == -1 || point.within == 0) return point.before;
    // "hello" split at 2 becomes "he" in the old node and "llo" in a new one, whose index is
    // returned. The tail is copied out before newNode can move the nodes.
    std::string tail = node(point.before).text.substr((size_t)point.within);
    node(point.before).text.resize((size_t)point.within);
    int32_t rest = newNode(doc, false, 0, tail);
    linkBefore(doc, node(point.before).parent, node(point.before).next, rest);
    return rest;
}

void fragmentOf(int32_t index, std::vector<SimFragmentNode>* out)
{
    const SimNode& n = node(index);
    SimFragmentNode piece;
    piece.element = n.id != 0;
    if (piece.element) {
        // Stored by name and not by index, since build looks the name up again in the document
        // that receives the piece.
        piece.definition = simDefinitionName(n.definition);
        for (int32_t child = n.first; child != -1; child = node(child).next)
            fragmentOf(child, &piece.children);
    } else {
        piece.text = n.text;
    }
    out->push_back(piece);
}

/* The characters of every text run that overlaps [begin, end). */
void collectText(int32_t child, int32_t begin, int32_t end, std::string* out)
{
    for (; child != -1; child = node(child).next) {
        const SimNode& n = node(child);
        if (n.start >= end || n.start + n.length <= begin) continue;
        if (n.id != 0) {
            collectText(n.first, begin, end, out);
        } else {
            // Offsets in the flow become offsets in the run: for "hello" at 5 and the range [7,
            // 20), from is 2 and to is 5, giving "llo".
            int32_t from = begin > n.start ? begin - n.start : 0;
            int32_t to = end < n.start + n.length ? end - n.start : n.length;
            out->append(n.text, (size_t)from, (size_t)(to - from));
        }
    }
}

/* The text runs that overlap [begin, end), with the part to delete. */
struct Cut {
    int32_t index;
    int32_t from, to;
};

// Only records the cuts. The caller deletes afterwards, because unlinking a node during the walk
// would clear the next link the loop needs.
void collectCuts(int32_t child, int32_t begin, int32_t end, std::vector<Cut>* out)
{
    for (; child != -1; child = node(child).next) {
        const SimNode& n = node(child);
        if (n.start >= end || n.start + n.length <= begin) continue;
        if (n.id != 0) {
            collectCuts(n.first, begin, end, out);
        } else {
            int32_t from = begin > n.start ? begin - n.start : 0;
            int32_t to = end < n.start + n.length ? end - n.start : n.length;
            out->push_back(Cut{child, from, to});
        }
    }
}

// Must count as layoutChildren does, an element holding "ab" being 4, since simInsertFragment
// moves the selection and sets *after by this number.
int32_t positionsOf(const std::vector<SimFragmentNode>& content)
{
    int32_t total = 0;
    for (const SimFragmentNode& piece : content)
        total += piece.element ? 2 + positionsOf(piece.children) : (int32_t)piece.text.size();
    return total;
}

std::string textOf(const std::vector<SimFragmentNode>& content)
{
    std::string text;
    for (const SimFragmentNode& piece : content)
        text += piece.element ? textOf(piece.children) : piece.text;
    return text;
}

bool hasTopElement(SimDocument* doc)
{
    for (int32_t child = doc->first; child != -1; child = node(child).next)
        if (node(child).id != 0) return true;
    return false;
}

/* Builds the nodes of one piece of content (not yet linked); -1 for an
** empty text run, which is never made. */
int32_t build(SimDocument* doc, const SimFragmentNode& piece)
{
    if (!piece.element) return piece.text.empty() ? -1 : newNode(doc, false, 0, piece.text);
    int32_t definition = simDefinitionFor(documentIndex(doc), piece.definition);
    int32_t index = newNode(doc, true, definition, std::string());
    for (const SimFragmentNode& child : piece.children) {
        int32_t built = build(doc, child);
        if (built == -1) continue;
        linkBefore(doc, index, -1, built);
        // Joins this piece to a text run just before it; for a first child prev is -1 and nothing
        // happens.
        mergeWithNext(doc, node(built).prev);
    }
    return index;
}

/* Where content may go: an empty flow takes one element (its root) or text;
** a structured flow takes nothing outside its root; an unstructured flow
** takes text only (the caller flattens). */
bool insertionAllowed(SimDocument* doc, const SimPoint& point,
                      const std::vector<SimFragmentNode>& content, bool flowEmpty)
{
    if (flowEmpty) {
        int elements = 0, texts = 0;
        for (const SimFragmentNode& piece : content) (piece.element ? elements : texts)++;
        return (elements == 0) || (elements == 1 && texts == 0);
    }
    // A container of -1 in a structured flow means a place before or after the root.
    return !(point.container == -1 && hasTopElement(doc));
}

void shiftSelection(SimDocument* doc, int32_t at, int32_t delta)
{
    if (doc->selection.kind != SIM_SEL_TEXT) return;
    // An edge exactly at the insertion stays put. Inserting 3 positions at 5 leaves a begin of 5
    // alone and moves an end of 8 to 11.
    if (doc->selection.begin > at) doc->selection.begin += delta;
    if (doc->selection.end > at) doc->selection.end += delta;
}

}  // namespace

void simLayout(SimDocument* doc)
{
    // Code that changes the nodes must raise version, or the old offsets go on being used.
    if (doc->laidOut == doc->version) return;
    int32_t offset = 0;
    layoutChildren(doc->first, &offset);
    doc->laidOut = doc->version;
}

bool simFlowStructured(SimDocument* doc)
{
    return hasTopElement(doc);
}

int32_t simFlowLength(SimDocument* doc)
{
    simLayout(doc);
    return doc->last == -1 ? 0 : node(doc->last).start + node(doc->last).length;
}

bool simPointAt(SimDocument* doc, int32_t offset, SimPoint* point)
{
    // simFlowLength also lays the flow out, so the starts read below are current. An offset equal
    // to the length is valid and means the end of the flow.
    if (offset < 0 || offset > simFlowLength(doc)) return false;
    int32_t container = -1;
    int32_t child = doc->first;
    for (;;) {
        bool descended = false;
        for (; child != -1; child = node(child).next) {
            const SimNode& n = node(child);
            // Tested before the inside of a node, so a border belongs to the node after it: with
            // "ab" followed by an element, offset 2 is before the element, not 2 within the run. A
            // nonzero `within` therefore always lies strictly inside a run.
            if (offset == n.start) {
                *point = SimPoint{container, child, 0};
                return true;
            }
            if (offset < n.start + n.length) {
                if (n.id == 0) {
                    *point = SimPoint{container, child, offset - n.start};
                    return true;
                }
                // The offset is past the element's own start, so the search goes on among its
                // children.
                container = child;
                child = n.first;
                descended = true;
                break;
            }
        }
        // No child starts at or covers the offset, so the place is the end of the container.
        if (!descended) {
            *point = SimPoint{container, -1, 0};
            return true;
        }
    }
}

namespace {

// The reverse of simPointAt. The end of a container lies just before its closing position: an
// element at 0 with length 4 gives 3.
int32_t offsetOf(SimDocument* doc, const SimPoint& point)
{
    simLayout(doc);
    if (point.before != -1) return node(point.before).start + point.within;
    if (point.container == -1) return simFlowLength(doc);
    return node(point.container).start + node(point.container).length - 1;
}

}  // namespace

// Gives -1 for a nonzero location.offset, an element that is not found or is in another document,
// or a child that is not directly under the named parent.
int32_t simElementLocationOffset(SimDocument* doc, const ElementLocation& location)
{
    if (location.offset != 0) return -1;
    int32_t container = -1;
    if (location.parent != 0) {
        const SimNode* parent = simElementNode(location.parent);
        if (parent == nullptr || parent->doc != documentIndex(doc)) return -1;
        container = (int32_t)(parent - simDocs.nodes.data());
    }
    // A child of 0 means the end of the parent, or the end of the flow when the parent is 0 too.
    if (location.child == 0) return offsetOf(doc, SimPoint{container, -1, 0});
    const SimNode* child = simElementNode(location.child);
    if (child == nullptr || child->doc != documentIndex(doc) || child->parent != container) return -1;
    return offsetOf(doc, SimPoint{container, (int32_t)(child - simDocs.nodes.data()), 0});
}

// For a text selection the outputs are written only on success, but for an element selection they
// are written even when the answer is false, so callers must check the result first.
bool simSelectionOffsets(SimDocument* doc, int32_t* begin, int32_t* end)
{
    const SimSelection& selection = doc->selection;
    if (selection.kind == SIM_SEL_TEXT) {
        int32_t length = simFlowLength(doc);
        if (selection.begin < 0 || selection.end > length || selection.begin > selection.end)
            return false;
        *begin = selection.begin;
        *end = selection.end;
        return true;
    }
    if (selection.kind == SIM_SEL_ELEMENT) {
        *begin = simElementLocationOffset(doc, selection.elements.begin);
        *end = simElementLocationOffset(doc, selection.elements.end);
        return *begin != -1 && *end != -1 && *begin <= *end;
    }
    return false;
}

void simCopyRange(SimDocument* doc, int32_t begin, int32_t end, std::vector<SimFragmentNode>* out)
{
    out->clear();
    SimPoint from, to;
    if (begin >= end || !simPointAt(doc, begin, &from) || !simPointAt(doc, end, &to)) return;
    // The ends lie in different containers, so no run of whole siblings covers the range; its text
    // is copied as one run and the elements are dropped.
    if (from.container != to.container) {
        std::string text;
        collectText(doc->first, begin, end, &text);
        if (!text.empty()) out->push_back(SimFragmentNode{false, std::string(), text, {}});
        return;
    }
    int32_t at = from.before;
    if (from.within > 0) {
        const std::string& text = node(at).text;
        // If the range ends in the same run, copying stops there: 1 to 3 of "hello" gives "el".
        // Otherwise the rest of the run is taken.
        size_t stop = at == to.before ? (size_t)to.within : text.size();
        out->push_back(SimFragmentNode{false, std::string(),
                                       text.substr((size_t)from.within, stop - (size_t)from.within), {}});
        if (at == to.before) return;
        at = node(at).next;
    }
    // Copies whole siblings up to the end place; when to.before is -1 that is the end of the
    // container.
    for (; at != to.before; at = node(at).next) fragmentOf(at, out);
    if (to.before != -1 && to.within > 0)
        out->push_back(SimFragmentNode{false, std::string(),
                                       node(to.before).text.substr(0, (size_t)to.within), {}});
}

int32_t simDeleteRange(SimDocument* doc, int32_t begin, int32_t end)
{
    SimPoint from, to;
    if (begin > end || !simPointAt(doc, begin, &from) || !simPointAt(doc, end, &to))
        return SIM_ERR_BAD_LOCATION;
    if (begin == end) return SIM_OK;
    if (from.container == to.container) {
        int32_t stop = splitAt(doc, to);     /* the end first: the start's place stays valid */
        // Deleting 1 to 3 of "hello" first splits off "lo", then "el". The loop removes "el", and
        // the merge after it joins "h" and "lo" into "hlo".
        int32_t at = splitAt(doc, from);
        // Read before the loop, since unlink clears the links of the nodes it takes out.
        int32_t before = node(at).prev;
        while (at != stop) {
            int32_t next = node(at).next;
            unlink(doc, at);
            killSubtree(at);
            at = next;
        }
        if (before != -1) mergeWithNext(doc, before);
    } else {
        // The range crosses an element border, so elements all stay, even those wholly inside it,
        // and only text is removed.
        std::vector<Cut> cuts;
        collectCuts(doc->first, begin, end, &cuts);
        for (const Cut& cut : cuts) {
            node(cut.index).text.erase((size_t)cut.from, (size_t)(cut.to - cut.from));
            // A run left without text is taken out, as the tree holds no empty runs.
            if (node(cut.index).text.empty()) {
                int32_t before = node(cut.index).prev;
                unlink(doc, cut.index);
                killSubtree(cut.index);
                if (before != -1) mergeWithNext(doc, before);
            }
        }
    }
    doc->version++;
    return SIM_OK;
}

int32_t simInsertFragment(SimDocument* doc, int32_t offset,
                          const std::vector<SimFragmentNode>& content, int32_t* after)
{
    SimPoint point;
    if (!simPointAt(doc, offset, &point)) return SIM_ERR_BAD_LOCATION;
    bool flowEmpty = doc->first == -1;
    // Checked before splitAt, so a refused insertion leaves the nodes untouched.
    if (!insertionAllowed(doc, point, content, flowEmpty)) return SIM_ERR_BAD_LOCATION;
    std::vector<SimFragmentNode> flattened;
    const std::vector<SimFragmentNode>* pieces = &content;
    if (!flowEmpty && !hasTopElement(doc)) {
        /* an unstructured flow takes the text only */
        flattened.push_back(SimFragmentNode{false, std::string(), textOf(content), {}});
        pieces = &flattened;
    }
    int32_t length = positionsOf(*pieces);
    *after = offset + length;
    // Nothing to insert counts as success and leaves the version alone.
    if (length == 0) return SIM_OK;

    int32_t before = splitAt(doc, point);
    int32_t firstInserted = -1;
    int32_t lastInserted = -1;
    for (const SimFragmentNode& piece : *pieces) {
        int32_t built = build(doc, piece);
        if (built == -1) continue;
        // `before` stays the same for each piece, which keeps the pieces in their order.
        linkBefore(doc, point.container, before, built);
        if (firstInserted == -1) firstInserted = built;
        lastInserted = built;
    }
    // The right side is merged first. With "X" put into "he" and "llo", this makes "Xllo" and the
    // next step "heXllo"; the other way round, lastInserted could already be dead when its right
    // side is joined.
    if (lastInserted != -1) mergeWithNext(doc, lastInserted);
    if (firstInserted != -1 && node(firstInserted).prev != -1)
        mergeWithNext(doc, node(firstInserted).prev);
    doc->version++;
    shiftSelection(doc, offset, length);
    return SIM_OK;
}

int32_t simInsertText(SimDocument* doc, int32_t offset, const std::string& text, int32_t* after)
{
    std::vector<SimFragmentNode> content;
    content.push_back(SimFragmentNode{false, std::string(), text, {}});
    return simInsertFragment(doc, offset, content, after);
}

int32_t simInsertElement(SimDocument* doc, int32_t offset, int32_t definition, int32_t* elementId)
{
    SimPoint point;
    if (!simPointAt(doc, offset, &point)) return SIM_ERR_BAD_LOCATION;
    bool flowEmpty = doc->first == -1;
    if (!flowEmpty && !hasTopElement(doc)) return SIM_ERR_BAD_LOCATION;   /* unstructured */
    // A flow that has a root takes no second element beside it.
    if (point.container == -1 && !flowEmpty) return SIM_ERR_BAD_LOCATION;
    int32_t before = splitAt(doc, point);
    int32_t built = newNode(doc, true, definition, std::string());
    linkBefore(doc, point.container, before, built);
    *elementId = node(built).id;
    doc->version++;
    // A new element is empty and takes two positions, its start and its end.
    shiftSelection(doc, offset, 2);
    return SIM_OK;
}

// Adds at the end of parent, or of the flow for -1, and returns the index of the node that holds
// the content; -1 means the text was empty and nothing was added.
int32_t simAppendNode(SimDocument* doc, int32_t parent, bool element, int32_t definition,
                      const std::string& text)
{
    if (!element && text.empty()) return -1;
    int32_t built = newNode(doc, element, definition, text);
    linkBefore(doc, parent, -1, built);
    int32_t before = node(built).prev;
    if (!element && isText(before)) {
        mergeWithNext(doc, before);   /* text after text: one run */
        // The new node died in the merge, so the caller gets the older run that took its text.
        built = before;
    }
    doc->version++;
    return built;
}
