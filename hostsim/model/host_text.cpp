/* The text model of a flow: offsets, places, and copying, deleting and
** inserting content.
**
** Every change of the node tree goes through the helpers below, which change
** the position tree with it (host_documents.h): linking a node puts its
** tokens in, unlinking takes them out, a text run that changes length changes
** its token's weight.  A node being built for a paste, not yet in the flow,
** has a position tree of its own, which linking it merges in. */
#include "hostsim/model/host_documents.h"

#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_state.h"

namespace {

SimNode& node(int32_t index)
{
    return simDocs.nodes[(size_t)index];
}

bool isText(int32_t index)
{
    return index != -1 && node(index).id == 0;
}

int32_t documentIndex(const SimDocument* doc)
{
    return (int32_t)(doc - simDocs.documents.data());
}

/* The first and last child of a container (-1: the top of the flow). */
int32_t& firstOf(SimDocument* doc, int32_t container)
{
    return container < 0 ? doc->first : node(container).first;
}

int32_t& lastOf(SimDocument* doc, int32_t container)
{
    return container < 0 ? doc->last : node(container).last;
}

/* ---- the position tree ---- */

SimToken& token(int32_t t)
{
    return simDocs.tokens[(size_t)t];
}

int32_t beginToken(int32_t index)
{
    return 2 * index;
}

int32_t endToken(int32_t index)
{
    return 2 * index + 1;
}

int32_t sumOf(int32_t t)
{
    return t == -1 ? 0 : token(t).sum;
}

void pull(int32_t t)
{
    SimToken& k = token(t);
    k.sum = sumOf(k.left) + k.weight + sumOf(k.right);
}

void resetToken(int32_t t, int32_t weight)
{
    token(t) = SimToken{-1, -1, -1, weight, weight};
}

/* Heap order of the treap: a fixed hash of the token, so the tree's shape
** is the same on every run. */
uint32_t priority(int32_t t)
{
    uint32_t x = (uint32_t)t * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

bool above(int32_t a, int32_t b)
{
    uint32_t pa = priority(a), pb = priority(b);
    return pa != pb ? pa > pb : a < b;
}

void setLeft(int32_t t, int32_t child)
{
    token(t).left = child;
    if (child != -1) token(child).up = t;
}

void setRight(int32_t t, int32_t child)
{
    token(t).right = child;
    if (child != -1) token(child).up = t;
}

/* The tree of a's tokens followed by b's; gives its root. */
int32_t merge(int32_t a, int32_t b)
{
    if (a == -1 || b == -1) {
        int32_t root = a == -1 ? b : a;
        if (root != -1) token(root).up = -1;
        return root;
    }
    if (above(a, b)) {
        setRight(a, merge(token(a).right, b));
        pull(a);
        token(a).up = -1;
        return a;
    }
    setLeft(b, merge(a, token(b).left));
    pull(b);
    token(b).up = -1;
    return b;
}

/* Splits tree t into the tokens of its first `at` positions and the rest;
** `at` lies between two tokens. */
void split(int32_t t, int32_t at, int32_t* before, int32_t* after)
{
    if (t == -1) {
        *before = *after = -1;
        return;
    }
    int32_t leftSum = sumOf(token(t).left);
    int32_t low = -1, high = -1;
    if (at <= leftSum) {
        split(token(t).left, at, &low, &high);
        setLeft(t, high);
        pull(t);
        token(t).up = -1;
        if (low != -1) token(low).up = -1;
        *before = low;
        *after = t;
    } else {
        split(token(t).right, at - leftSum - token(t).weight, &low, &high);
        setRight(t, low);
        pull(t);
        token(t).up = -1;
        if (high != -1) token(high).up = -1;
        *before = t;
        *after = high;
    }
}

/* The offset of token t in its tree, and the tree's root. */
int32_t locate(int32_t t, int32_t* root)
{
    int32_t at = sumOf(token(t).left);
    int32_t x = t;
    for (int32_t up = token(x).up; up != -1; x = up, up = token(up).up)
        if (token(up).right == x) at += sumOf(token(up).left) + token(up).weight;
    if (root != nullptr) *root = x;
    return at;
}

int32_t rootOf(int32_t t)
{
    while (token(t).up != -1) t = token(t).up;
    return t;
}

/* The token that holds position offset of tree t (offset < its sum), and
** how far into it the offset lies. */
int32_t tokenAt(int32_t t, int32_t offset, int32_t* within)
{
    while (t != -1) {
        int32_t leftSum = sumOf(token(t).left);
        if (offset < leftSum) {
            t = token(t).left;
        } else if (offset < leftSum + token(t).weight) {
            *within = offset - leftSum;
            return t;
        } else {
            offset -= leftSum + token(t).weight;
            t = token(t).right;
        }
    }
    return -1;
}

/* The token after t in document order; -1 after the last. */
int32_t successor(int32_t t)
{
    if (token(t).right != -1) {
        t = token(t).right;
        while (token(t).left != -1) t = token(t).left;
        return t;
    }
    while (token(t).up != -1 && token(token(t).up).right == t) t = token(t).up;
    return token(t).up;
}

void reweigh(int32_t t, int32_t weight)
{
    token(t).weight = weight;
    for (; t != -1; t = token(t).up) pull(t);
}

/* Puts the tree `tokens` (its own, not yet in any other) just before token
** anchor, or at the end of the document's tree when anchor is -1. */
void insertTokens(SimDocument* doc, int32_t anchor, int32_t tokens)
{
    int32_t root = doc->positions;
    int32_t at = anchor == -1 ? sumOf(root) : locate(anchor, &root);
    int32_t before = -1, after = -1;
    split(root, at, &before, &after);
    int32_t merged = merge(merge(before, tokens), after);
    if (root == doc->positions) doc->positions = merged;
}

/* Takes the tokens of length positions from token first on out of their
** tree. */
void removeTokens(SimDocument* doc, int32_t first, int32_t length)
{
    int32_t root = -1;
    int32_t at = locate(first, &root);
    int32_t before = -1, rest = -1, middle = -1, after = -1;
    split(root, at, &before, &rest);
    split(rest, length, &middle, &after);
    int32_t merged = merge(before, after);
    if (root == doc->positions) doc->positions = merged;
}

int32_t lengthOf(int32_t index)
{
    if (isText(index)) return (int32_t)node(index).text.size();
    return locate(endToken(index), nullptr) - locate(beginToken(index), nullptr) + 1;
}

/* The tokens of a document read from its file, made in one pass in document
** order: each new token climbs the right spine of the tree to its place by
** priority, so the whole costs O(n). */
void buildPositions(SimDocument* doc)
{
    std::vector<int32_t> spine;
    auto finish = [&](int32_t t) { pull(t); };
    auto add = [&](int32_t t, int32_t weight) {
        resetToken(t, weight);
        int32_t below = -1;
        while (!spine.empty() && above(t, spine.back())) {
            below = spine.back();
            spine.pop_back();
            finish(below);
        }
        setLeft(t, below);
        if (!spine.empty()) setRight(spine.back(), t);
        spine.push_back(t);
    };
    std::vector<int32_t> open;   /* elements whose end marker is still to come */
    int32_t child = doc->first;
    for (;;) {
        if (child == -1) {
            if (open.empty()) break;
            int32_t element = open.back();
            open.pop_back();
            add(endToken(element), 1);
            child = node(element).next;
        } else if (isText(child)) {
            add(beginToken(child), (int32_t)node(child).text.size());
            child = node(child).next;
        } else {
            add(beginToken(child), 1);
            open.push_back(child);
            child = node(child).first;
        }
    }
    while (!spine.empty()) {
        finish(spine.back());
        spine.pop_back();
    }
    doc->positions = doc->first == -1 ? -1 : rootOf(beginToken(doc->first));
    doc->indexed = true;
}

/* ---- nodes ---- */

int32_t newNode(SimDocument* doc, bool element, int32_t definition, const std::string& text)
{
    int32_t index;
    if (!simDocs.freeNodes.empty()) {
        index = simDocs.freeNodes.back();
        simDocs.freeNodes.pop_back();
    } else {
        index = (int32_t)simDocs.nodes.size();
        simDocs.nodes.emplace_back();
        simDocs.tokens.resize(simDocs.nodes.size() * 2);
    }
    SimNode& n = node(index);
    n.id = 0;
    n.definition = element ? definition : 0;
    n.doc = documentIndex(doc);
    n.parent = n.prev = n.next = n.first = n.last = -1;
    n.text = element ? std::string() : text;
    n.alive = true;
    if (element) {
        node(index).id = simNewObject(SIM_ELEMENT, documentIndex(doc), index);
        resetToken(beginToken(index), 1);
        resetToken(endToken(index), 1);
        merge(beginToken(index), endToken(index));
    } else {
        resetToken(beginToken(index), (int32_t)text.size());
    }
    return index;
}

/* Links node `index` into container just before `before` (-1: at the end),
** in the sibling list only. */
void linkNode(SimDocument* doc, int32_t container, int32_t before, int32_t index)
{
    node(index).parent = container;
    int32_t prev = before == -1 ? lastOf(doc, container) : node(before).prev;
    node(index).prev = prev;
    node(index).next = before;
    if (prev == -1) firstOf(doc, container) = index; else node(prev).next = index;
    if (before == -1) lastOf(doc, container) = index; else node(before).prev = index;
}

/* Links node `index`, with everything inside it, into container just before
** `before` (-1: at the end), positions and all. */
void linkBefore(SimDocument* doc, int32_t container, int32_t before, int32_t index)
{
    int32_t anchor = before != -1 ? beginToken(before) : container != -1 ? endToken(container) : -1;
    insertTokens(doc, anchor, rootOf(beginToken(index)));
    linkNode(doc, container, before, index);
}

/* Takes node `index` out of its container, positions and all. */
void unlink(SimDocument* doc, int32_t index)
{
    removeTokens(doc, beginToken(index), lengthOf(index));
    SimNode& n = node(index);
    if (n.prev == -1) firstOf(doc, n.parent) = n.next; else node(n.prev).next = n.next;
    if (n.next == -1) lastOf(doc, n.parent) = n.prev; else node(n.next).prev = n.prev;
    n.prev = n.next = -1;
}

void freeNode(int32_t index)
{
    SimNode& n = node(index);
    if (n.id != 0) simKillObject(n.id);
    n.alive = false;
    std::string().swap(n.text);
    simDocs.freeNodes.push_back(index);
}

/* Frees an unlinked node and everything inside it. */
void killSubtree(int32_t index)
{
    for (int32_t child = node(index).first; child != -1; child = node(child).next) killSubtree(child);
    freeNode(index);
}

void setText(int32_t index, std::string text)
{
    node(index).text = std::move(text);
    reweigh(beginToken(index), (int32_t)node(index).text.size());
}

/* Joins a text run with a text run after it, so no two runs are adjacent. */
void mergeWithNext(SimDocument* doc, int32_t index)
{
    if (!isText(index) || !isText(node(index).next)) return;
    int32_t next = node(index).next;
    unlink(doc, next);
    setText(index, node(index).text + node(next).text);
    killSubtree(next);
}

/* Splits the text run at a place inside it; gives the node the place now
** lies just before (-1: the end of the container). */
int32_t splitAt(SimDocument* doc, const SimPoint& point)
{
    if (point.before == -1 || point.within == 0) return point.before;
    std::string tail = node(point.before).text.substr((size_t)point.within);
    setText(point.before, node(point.before).text.substr(0, (size_t)point.within));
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
        piece.definition = simDefinitionName(n.definition);
        for (int32_t child = n.first; child != -1; child = node(child).next)
            fragmentOf(child, &piece.children);
    } else {
        piece.text = n.text;
    }
    out->push_back(piece);
}

/* The text runs that overlap [begin, end), with the part of each inside it,
** found from the token at begin on: the cost is the range's, not the
** flow's. */
struct Cut {
    int32_t index;
    int32_t from, to;
};

std::vector<Cut> cutsOf(SimDocument* doc, int32_t begin, int32_t end)
{
    std::vector<Cut> cuts;
    int32_t within = 0;
    int32_t t = begin < end ? tokenAt(doc->positions, begin, &within) : -1;
    for (int32_t at = begin - within; t != -1 && at < end; t = successor(t)) {
        int32_t weight = token(t).weight;
        if ((t & 1) == 0 && isText(t / 2)) {
            int32_t from = begin > at ? begin - at : 0;
            int32_t to = end < at + weight ? end - at : weight;
            cuts.push_back(Cut{t / 2, from, to});
        }
        at += weight;
    }
    return cuts;
}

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

/* Builds the nodes of one piece of content (not yet linked into the flow);
** -1 for an empty text run, which is never made. */
int32_t build(SimDocument* doc, const SimFragmentNode& piece)
{
    if (!piece.element) return piece.text.empty() ? -1 : newNode(doc, false, 0, piece.text);
    int32_t definition = simDefinitionFor(documentIndex(doc), piece.definition);
    int32_t index = newNode(doc, true, definition, std::string());
    for (const SimFragmentNode& child : piece.children) {
        int32_t built = build(doc, child);
        if (built == -1) continue;
        linkBefore(doc, index, -1, built);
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
    return !(point.container == -1 && hasTopElement(doc));
}

void shiftSelection(SimDocument* doc, int32_t at, int32_t delta)
{
    if (doc->selection.kind != SIM_SEL_TEXT) return;
    if (doc->selection.begin > at) doc->selection.begin += delta;
    if (doc->selection.end > at) doc->selection.end += delta;
}

SimDocument* indexed(SimDocument* doc)
{
    if (!doc->indexed) buildPositions(doc);
    return doc;
}

}  // namespace

void simIndexPositions(SimDocument* doc)
{
    indexed(doc);
}

bool simFlowStructured(SimDocument* doc)
{
    return hasTopElement(doc);
}

int32_t simFlowLength(SimDocument* doc)
{
    return sumOf(indexed(doc)->positions);
}

int32_t simNodeOffset(int32_t index)
{
    indexed(&simDocs.documents[(size_t)node(index).doc]);
    return locate(beginToken(index), nullptr);
}

int32_t simNodeLength(int32_t index)
{
    indexed(&simDocs.documents[(size_t)node(index).doc]);
    return lengthOf(index);
}

void simReserveNodes(size_t count)
{
    size_t free = simDocs.freeNodes.size();   /* used first */
    size_t wanted = simDocs.nodes.size() + (count > free ? count - free : 0);
    if (wanted <= simDocs.nodes.capacity()) return;
    simDocs.nodes.reserve(wanted);
    simDocs.tokens.reserve(2 * wanted);
}

void simFreeNodes(int32_t first)
{
    for (int32_t child = first; child != -1; child = node(child).next) killSubtree(child);
}

/* The token at offset names the place: a text run's characters or its
** start, an element's begin marker (the place before the element), or its
** end marker (the end of its content). */
bool simPointAt(SimDocument* doc, int32_t offset, SimPoint* point)
{
    int32_t length = simFlowLength(doc);
    if (offset < 0 || offset > length) return false;
    if (offset == length) {
        *point = SimPoint{-1, -1, 0};
        return true;
    }
    int32_t within = 0;
    int32_t t = tokenAt(doc->positions, offset, &within);
    int32_t index = t / 2;
    if (t == endToken(index))
        *point = SimPoint{index, -1, 0};
    else
        *point = SimPoint{node(index).parent, index, within};
    return true;
}

namespace {

int32_t offsetOf(SimDocument* doc, const SimPoint& point)
{
    indexed(doc);
    if (point.before != -1) return locate(beginToken(point.before), nullptr) + point.within;
    if (point.container == -1) return simFlowLength(doc);
    return locate(endToken(point.container), nullptr);
}

}  // namespace

int32_t simElementLocationOffset(SimDocument* doc, const ElementLocation& location)
{
    if (location.offset != 0) return -1;
    int32_t container = -1;
    if (location.parent != 0) {
        const SimNode* parent = simElementNode(location.parent);
        if (parent == nullptr || parent->doc != documentIndex(doc)) return -1;
        container = (int32_t)(parent - simDocs.nodes.data());
    }
    if (location.child == 0) return offsetOf(doc, SimPoint{container, -1, 0});
    const SimNode* child = simElementNode(location.child);
    if (child == nullptr || child->doc != documentIndex(doc) || child->parent != container) return -1;
    return offsetOf(doc, SimPoint{container, (int32_t)(child - simDocs.nodes.data()), 0});
}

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
    if (from.container != to.container) {
        std::string text;
        for (const Cut& cut : cutsOf(doc, begin, end))
            text.append(node(cut.index).text, (size_t)cut.from, (size_t)(cut.to - cut.from));
        if (!text.empty()) out->push_back(SimFragmentNode{false, std::string(), text, {}});
        return;
    }
    int32_t at = from.before;
    if (from.within > 0) {
        const std::string& text = node(at).text;
        size_t stop = at == to.before ? (size_t)to.within : text.size();
        out->push_back(SimFragmentNode{false, std::string(),
                                       text.substr((size_t)from.within, stop - (size_t)from.within), {}});
        if (at == to.before) return;
        at = node(at).next;
    }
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
        int32_t at = splitAt(doc, from);
        int32_t before = node(at).prev;
        while (at != stop) {
            int32_t next = node(at).next;
            unlink(doc, at);
            killSubtree(at);
            at = next;
        }
        if (before != -1) mergeWithNext(doc, before);
    } else {
        for (const Cut& cut : cutsOf(doc, begin, end)) {
            if (cut.to - cut.from == (int32_t)node(cut.index).text.size()) {
                int32_t before = node(cut.index).prev;
                unlink(doc, cut.index);
                killSubtree(cut.index);
                if (before != -1) mergeWithNext(doc, before);
            } else {
                std::string text = node(cut.index).text;
                text.erase((size_t)cut.from, (size_t)(cut.to - cut.from));
                setText(cut.index, std::move(text));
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
    if (length == 0) return SIM_OK;

    int32_t before = splitAt(doc, point);
    int32_t firstInserted = -1;
    int32_t lastInserted = -1;
    for (const SimFragmentNode& piece : *pieces) {
        int32_t built = build(doc, piece);
        if (built == -1) continue;
        linkBefore(doc, point.container, before, built);
        if (firstInserted == -1) firstInserted = built;
        lastInserted = built;
    }
    if (lastInserted != -1) mergeWithNext(doc, lastInserted);
    if (firstInserted != -1 && node(firstInserted).prev != -1)
        mergeWithNext(doc, node(firstInserted).prev);
    doc->version++;
    shiftSelection(doc, offset, length);
    return SIM_OK;
}

bool simTextPlaceAt(SimDocument* doc, int32_t offset)
{
    SimPoint point;
    std::vector<SimFragmentNode> content;
    content.push_back(SimFragmentNode{false, std::string(), "x", {}});
    return simPointAt(doc, offset, &point) && insertionAllowed(doc, point, content, doc->first == -1);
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
    if (point.container == -1 && !flowEmpty) return SIM_ERR_BAD_LOCATION;
    int32_t before = splitAt(doc, point);
    int32_t built = newNode(doc, true, definition, std::string());
    linkBefore(doc, point.container, before, built);
    *elementId = node(built).id;
    doc->version++;
    shiftSelection(doc, offset, 2);
    return SIM_OK;
}

int32_t simAppendNode(SimDocument* doc, int32_t parent, bool element, int32_t definition,
                      const std::string& text)
{
    if (!element && text.empty()) return -1;
    doc->indexed = false;
    int32_t built = newNode(doc, element, definition, text);
    linkNode(doc, parent, -1, built);
    int32_t before = node(built).prev;
    if (!element && isText(before)) {
        node(before).text += node(built).text;   /* text after text: one run */
        node(built).prev = -1;
        node(before).next = -1;
        lastOf(doc, parent) = before;
        freeNode(built);
        built = before;
    }
    doc->version++;
    return built;
}

namespace {

/* The flow offsets of characters [from, to) of the flow's text (its runs in
** order): begin before character from, end just after character to - 1 (in
** the run that holds it, not after any marker that follows). */
bool characterOffsets(SimDocument* doc, size_t from, size_t to, int32_t* begin, int32_t* end)
{
    size_t seen = 0;
    bool haveBegin = false;
    for (const SimRun& run : simTextRuns(doc->first)) {
        size_t length = node(run.node).text.size();
        if (!haveBegin && from < seen + length) {
            *begin = run.offset + (int32_t)(from - seen);
            haveBegin = true;
        }
        if (haveBegin && to <= seen + length) {
            *end = run.offset + (int32_t)(to - seen);
            return true;
        }
        seen += length;
    }
    return false;
}

}  // namespace

bool simSetTextSelection(int32_t docId, int32_t begin, int32_t end)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr || begin < 0 || begin > end || end > simFlowLength(doc)) return false;
    doc->selection = SimSelection{SIM_SEL_TEXT, begin, end, ElementRange{}};
    return true;
}

void simClearDocumentSelection(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    if (doc != nullptr) doc->selection = SimSelection{SIM_SEL_NONE, 0, 0, ElementRange{}};
}

TextRange simTextSelection(int32_t docId)
{
    TextRange range{{0, 0}, {0, 0}};
    SimDocument* doc = simDocument(docId);
    int32_t begin = 0, end = 0;
    if (doc == nullptr || !simSelectionOffsets(doc, &begin, &end)) return range;
    range.begin = TextLocation{doc->textObject, begin};
    range.end = TextLocation{doc->textObject, end};
    return range;
}

bool simSelectText(int32_t docId, const std::string& text)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr || text.empty()) return false;
    size_t found = simFlowText(docId).find(text);
    int32_t begin = 0, end = 0;
    if (found == std::string::npos ||
        !characterOffsets(doc, found, found + text.size(), &begin, &end))
        return false;
    return simSetTextSelection(docId, begin, end);
}

bool simPlaceInsertionPoint(int32_t docId, const std::string& text, bool atEnd)
{
    if (!simSelectText(docId, text)) return false;
    SimDocument* doc = simDocument(docId);
    int32_t at = atEnd ? doc->selection.end : doc->selection.begin;
    return simSetTextSelection(docId, at, at);
}
