/* The simulated host's session: object ids, session properties and the
** protocol state (started, entry-point frames, brackets, violations).
**
** State owned here: simSession.  Every other part of the simulator keeps its
** own store (documents, dialogs, menus, alerts, log, faults) with its own
** reset function; simReset (hostsim/host_sim.h) calls them all.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_STATE_H
#define TESSIVAR_HOSTSIM_HOST_STATE_H

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HostRequest;

/* What an object id stands for.  Ids are one space for every kind, handed
** out from SIM_FIRST_ID upwards and never reused within a session. */
enum SimObjectKind {
    SIM_DEAD = 0,       /* closed, deleted, or never was */
    SIM_DOCUMENT,
    SIM_FLOW,           /* a document's main flow */
    SIM_FRAME,          /* the flow's text frame (flow property 1169) */
    SIM_TEXT,           /* the flow's text object (frame property 972) */
    SIM_ELEMENT,
    SIM_DEFINITION,     /* an element definition of a document */
    SIM_DIALOG,
    SIM_DIALOG_ITEM,
    SIM_MENU,
    SIM_MENU_ITEM,
    SIM_COMMAND
};

#define SIM_FIRST_ID 1001

/* One row of the object table: the kind and where the object lives in the
** store of its kind (owner: document or dialog index; index: node, item ...). */
struct SimObject {
    int     kind;
    int32_t owner;
    int32_t index;
};

/* The object table in pages of consecutive ids.  Ids are never reused, so a
** page whose objects have all died is freed: the table holds the live
** objects, not every id ever given out. */
#define SIM_OBJECT_PAGE 1024
struct SimObjectPage {
    SimObject objects[SIM_OBJECT_PAGE];
    int32_t   live;
};

/* One entry-point call in progress.  Frames nest: a modal dialog delivers
** dialog events while the entry point that showed it has not returned. */
struct SimFrame {
    std::string entry;            /* "ApiClientDialog" ... */
    int         bracketDepth;     /* simSession.bracketDepth when the call began */
    bool        takesAnswer;      /* notify and dialog calls take setCallbackReturn */
    int32_t     callbackReturn;   /* 0 unless the module answered */
};

struct SimSession {
    std::vector<std::unique_ptr<SimObjectPage>> objectPages;   /* (id - SIM_FIRST_ID) / page size */
    int32_t     objectCount;             /* ids given out */
    std::map<int32_t, std::string> sessionStrings;   /* 47, 84, 89, 90 */
    int32_t     activeDocument;          /* property 51; 0 for none */
    std::vector<int32_t> activations;    /* documents in the order they were last made active */
    std::string clientName;              /* what getClientName answers */
    intptr_t    clientId;                /* written into the start-up record */
    bool        started;                 /* start-up returned 0, shut-down not yet called */
    int         requests;                /* requests answered since the reset */
    int         requestDepth;            /* requests in progress (a modal loop nests them) */
    bool        newIdOnSave;             /* saveDocument gives the document a new id */
    int         bracketDepth;
    std::vector<SimFrame> frames;
    std::vector<std::string> violations; /* protocol faults of the module */
    std::vector<std::string> notes;      /* things worth knowing that are not faults */
    std::vector<std::string> invariantFailures;
    int         bailOuts;                /* bailOut requests seen */
    std::function<void(const std::string&)> onViolation;   /* called for each violation */
    /* Told of each request of the module twice: before it is answered, and
    ** after with the answer written.  For checks that follow what the
    ** module does to the documents; cleared by a reset. */
    std::function<void(const HostRequest* request, bool answered)> onRequest;
    /* Told of each call into the module that no other call encloses (a
    ** user's action, a notification, start-up), before it is made, with
    ** the entry point's name: for a test acting as the host between the
    ** module's calls, as a host closing a document does.  Cleared by a
    ** reset. */
    std::function<void(const char* entry)> beforeCall;
};

extern SimSession simSession;

/* A fresh session: no objects; session strings 47 "MSWindows", 84/89/90
** "C:\work"; client name "Tessivar"; not started.  The violation hook is
** kept. */
void simResetSession(void);

/* Object table. */
int32_t          simNewObject(int kind, int32_t owner, int32_t index);
const SimObject* simObject(int32_t id);              /* null unless live */
int              simObjectKind(int32_t id);          /* SIM_DEAD unless live */
void             simKillObject(int32_t id);
/* Makes newId name what oldId named and kills oldId (a document saved with
** a new id). */
int32_t          simRenumberObject(int32_t oldId);

/* Session properties set by the test. */
void simSetSessionString(int32_t property, const std::string& value);

/* The active document (property 51).  Setting it, by the test's hand or by
** the module's request, puts the document at the head of the activation
** history; the test's hand may make any document active, the module only
** one that is shown (host_properties.cpp).  When the active document is
** hidden or closed, the most recently active other document that is still
** open and shown takes its place, or none (simDocumentLeftScreen,
** host_documents.h). */
void simSetActiveDocument(int32_t docId);
int32_t simActiveDocument(void);
void simRenumberActivations(int32_t oldId, int32_t newId);   /* saved with a new id */

/* Records a protocol violation (and calls onViolation), a note, or a broken
** invariant named by a scenario. */
void simViolation(const std::string& message);
void simNote(const std::string& message);
void simCheckInvariant(bool holds, const std::string& what);

/* Marks the session started without a module, for tests and benchmarks that
** call simHostRequest directly with records they build. */
void simBeginDirectSession(intptr_t clientId);

#endif
