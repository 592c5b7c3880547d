/* The simulated host's documents: a main flow holding an element tree with
** text, element definitions, selections, the clipboard.
**
** Text model.  A flow is one text stream addressed through one text object
** (the flow's frame property 972 gives it): a TextLocation is {that object,
** offset}.  Every text character takes one position, and every element two
** more, its begin and end markers.  An element whose begin marker is at b and
** end marker at e has the text range (1071) {b} .. {e}: position b + 1 is the
** first place inside it and position e the last, so [b + 1, e) is exactly its
** content.  A structured flow holds one root element (at offset 0); an
** unstructured flow holds only text; an empty flow holds nothing, and
** newElement at {text object, 0} makes its root.
**
** Nodes are elements and text runs kept in one arena; siblings are a doubly
** linked list, so first/last child and next/previous sibling are O(1).  No two
** text runs are ever adjacent and none is empty.  A deleted node's slot is
** used again for the next node made.
**
** Positions.  Each document keeps its positions in document order as a
** sequence of tokens: a text run is one token that takes as many positions
** as it has characters, an element two, its begin and its end marker, one
** position each.  The tokens of a document form a balanced search tree (a
** treap) in which every token knows the positions its subtree takes, so the
** offset of a token, the token at an offset, and inserting or taking out a
** run of tokens each cost O(log n) in the size of the document, whatever the
** change.  Node i's tokens are 2i (an element's begin marker, or the text
** run) and 2i + 1 (an element's end marker).  A document being read from its
** file has no tokens until it is read whole; they are then made in one pass.
**
** State owned here: simDocs.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_DOCUMENTS_H
#define TESSIVAR_HOSTSIM_HOST_DOCUMENTS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/value_records.h"

struct SimNode {
    int32_t     id;          /* element: its object id; text run: 0 */
    int32_t     definition;  /* element: its definition's object id */
    int32_t     doc;         /* index of its document */
    int32_t     parent;      /* node index of the parent element; -1 at the top of the flow */
    int32_t     prev, next;  /* sibling node indices; -1 at the ends */
    int32_t     first, last; /* child node indices; -1 when none */
    std::string text;        /* a text run's characters */
    bool        alive;       /* false: a free slot */
};

/* A token of the position tree (see above); -1 links to nothing. */
struct SimToken {
    int32_t left, right, up;
    int32_t weight;          /* positions the token takes */
    int32_t sum;             /* positions its subtree takes */
};

enum SimSelectionKind { SIM_SEL_NONE = 0, SIM_SEL_TEXT, SIM_SEL_ELEMENT };

/* A document has one selection, set last either as a text range (109) or as
** an element range (1494); copy, clear and paste act on that one.  Reading
** 109 shows it as a text range either way. */
struct SimSelection {
    int          kind;
    int32_t      begin, end;  /* text: offsets in the flow */
    ElementRange elements;    /* element: as the module set it */
};

struct SimDocument {
    int32_t     id;
    bool        open;
    std::string name;          /* property 20: the Windows path opened or last saved as */
    int32_t     flow, frame, textObject;
    int32_t     first, last;   /* top-level nodes of the main flow */
    std::vector<int32_t> definitions;   /* definition ids in declaration order */
    int32_t     visible;       /* property 110 */
    int32_t     mark32;        /* property 32 */
    std::string statusLine;    /* property 108 */
    SimSelection selection;
    uint32_t    version;       /* bumped by every change of the content */
    uint32_t    savedVersion;  /* version when last read from or written to its file:
                               ** a differing version has changes the file lacks */
    int32_t     positions;     /* the root token of its position tree; -1 when empty */
    bool        indexed;       /* false while read from a file: no tokens yet */
};

struct SimDefinition {
    int32_t     id;
    int32_t     doc;           /* document index */
    std::string name;
};

/* Content on its way through the clipboard: elements by definition name (so
** they can land in another document) and text runs. */
struct SimFragmentNode {
    bool        element;
    std::string definition;
    std::string text;
    std::vector<SimFragmentNode> children;
};

struct SimDocumentStore {
    std::vector<SimDocument>     documents;
    std::vector<SimNode>         nodes;
    std::vector<SimToken>        tokens;      /* two per node slot */
    std::vector<int32_t>         freeNodes;   /* slots of deleted nodes */
    std::vector<SimDefinition>   definitions;
    std::vector<SimFragmentNode> clipboard;
};

extern SimDocumentStore simDocs;

void simResetDocuments(void);

/* A document was hidden or closed: when it was the active one, the most
** recently active other document still open and shown becomes active, or
** none. */
void simDocumentLeftScreen(int32_t docId);

/* ---- documents ---- */

/* A new empty document (index into simDocs.documents), open, hidden, with a
** main flow, frame and text object. */
int32_t      simNewDocument(const std::string& name);
SimDocument* simDocument(int32_t docId);          /* null unless an open document */
int32_t      simDocumentIndexOf(int32_t docId);   /* -1 unless an open document */
SimDocument* simDocumentOfObject(int32_t objectId);   /* the document holding a flow, element ... */
void         simCloseDocument(int32_t docId);     /* kills the document and every object in it */
int32_t      simFindDocumentByName(const std::string& name);   /* as Windows names: case and / or \ aside; 0 if none */

/* Opens a document from the simulator's XML (as the user would: visible),
** named name.  0 and a message on malformed text. */
int32_t simOpenDocumentXml(const std::string& xml, const std::string& name,
                           std::string* error = nullptr);
/* Opens the file at a Windows path in the sandbox.  0 and *code
** SIM_ERR_NO_FILE or SIM_ERR_BAD_FILE on failure. */
int32_t simOpenDocumentFile(const std::string& windowsPath, bool visible,
                            int32_t* code = nullptr, std::string* error = nullptr);
/* Writes the document to a Windows path atomically (temporary file, then
** rename) and makes that its name.  SIM_OK or an error code. */
int32_t simSaveDocumentFile(int32_t docId, const std::string& windowsPath);
std::string simDocumentXml(int32_t docId);

/* ---- definitions and elements ---- */

int32_t     simDefinitionFor(int32_t docIndex, const std::string& name);   /* finds or adds */
int32_t     simFindDefinition(int32_t docId, const std::string& name);     /* 0 if none */
std::string simDefinitionName(int32_t definitionId);
SimNode*    simElementNode(int32_t elementId);     /* null unless a live element */
int32_t     simRootElement(int32_t docId);
std::vector<int32_t> simChildElements(int32_t elementId);   /* its child elements, in order */
std::string simElementText(int32_t elementId);     /* all text inside, in order */
std::string simFlowText(int32_t docId);            /* all text of the main flow */
/* The first element of that definition whose text equals text; 0 if none. */
int32_t     simFindElement(int32_t docId, const std::string& definition, const std::string& text);

/* The content as a compact line: Def(child child ...) for elements,
** "text" for text runs, e.g. Library(Expression(Name("Alpha") Body(Para("x")))). */
std::string simOutline(int32_t docId);
std::string simElementOutline(int32_t elementId);
std::string simClipboardOutline(void);

/* The text runs from node first on, its siblings after it and everything
** inside them, in document order, each with its offset counted from the
** place of first. */
struct SimRun {
    int32_t node;
    int32_t offset;
};
std::vector<SimRun> simTextRuns(int32_t first);

/* ---- selections, in flow offsets ---- */

bool      simSetTextSelection(int32_t docId, int32_t begin, int32_t end);
void      simClearDocumentSelection(int32_t docId);   /* no selection: objects 0 */
TextRange simTextSelection(int32_t docId);
/* Selects the first occurrence of text in the flow's text (it may run
** across elements), as the user would with the mouse. */
bool      simSelectText(int32_t docId, const std::string& text);
/* An insertion point just after (atEnd) or just before that occurrence. */
bool      simPlaceInsertionPoint(int32_t docId, const std::string& text, bool atEnd);

/* ---- the text model (host_text.cpp) ---- */

/* A place in a flow: inside container (an element's node index, or -1 for
** the top of the flow), before node `before` (-1: at the end), or `within`
** characters into the text run `before`. */
struct SimPoint {
    int32_t container;
    int32_t before;
    int32_t within;
};

/* Makes the position tree of a document read from its file (after which
** simAppendNode no longer applies); nothing when it has one.  O(n) once. */
void    simIndexPositions(SimDocument* doc);
bool    simFlowStructured(SimDocument* doc);    /* it holds a root element */
int32_t simFlowLength(SimDocument* doc);
/* The offset of a live node (an element's begin marker) and the positions it
** takes (an element: its content + 2).  O(log n). */
int32_t simNodeOffset(int32_t node);
int32_t simNodeLength(int32_t node);
/* Makes room for that many more nodes, for a document about to be read. */
void    simReserveNodes(size_t count);
/* Frees node first, its siblings after it and everything inside them: their
** element ids die and their slots are used again.  For closing a document. */
void    simFreeNodes(int32_t first);
bool    simPointAt(SimDocument* doc, int32_t offset, SimPoint* point);
/* Text may be inserted at offset (inside an element of a structured flow,
** anywhere in an unstructured or empty one). */
bool    simTextPlaceAt(SimDocument* doc, int32_t offset);
/* The offset of an element location {parent, child, 0}; parent 0 is the top
** of the flow.  -1 when it names no place in the document. */
int32_t simElementLocationOffset(SimDocument* doc, const ElementLocation& location);
/* The offsets of the current selection; false when there is none. */
bool    simSelectionOffsets(SimDocument* doc, int32_t* begin, int32_t* end);

/* Copies [begin, end): whole nodes when both ends lie in one element,
** otherwise the text of every run the range crosses. */
void    simCopyRange(SimDocument* doc, int32_t begin, int32_t end,
                     std::vector<SimFragmentNode>* out);
/* Deletes [begin, end) the same way: nodes when both ends lie in one
** element, otherwise only the characters.  SIM_OK or an error code. */
int32_t simDeleteRange(SimDocument* doc, int32_t begin, int32_t end);
/* Inserts content at offset; *after is the offset behind it.  Into an
** unstructured flow only the text of the content goes.  SIM_OK or an error. */
int32_t simInsertFragment(SimDocument* doc, int32_t offset,
                          const std::vector<SimFragmentNode>& content, int32_t* after);
int32_t simInsertText(SimDocument* doc, int32_t offset, const std::string& text, int32_t* after);
/* An empty element of a definition at offset; *elementId is the new element. */
int32_t simInsertElement(SimDocument* doc, int32_t offset, int32_t definition, int32_t* elementId);
/* Appends one node to parent (-1: the top of doc's flow): an element of a
** definition, or a text run, which joins a text run before it.  Gives the
** node's index (-1 for empty text, which makes nothing).  For the loader:
** the document has no positions until simIndexPositions (or the first
** request that needs them) makes them. */
int32_t simAppendNode(SimDocument* doc, int32_t parent, bool element, int32_t definition,
                      const std::string& text);

#endif
