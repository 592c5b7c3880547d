/* The simulated host's session: object ids, session properties, protocol state. */
#include "hostsim/model/host_state.h"

#include <stdio.h>

#include <algorithm>


// The one session that every function here reads or writes. Object ids index its page table, and
// the active document and activation history hold such ids, so a change to the table can leave
// them naming a dead object.
SimSession simSession;

void simResetSession(void)
{
    // Assigning a fresh SimSession zeroes the counters and empties all the hooks, so this one is
    // carried across by hand.
    std::function<void(const std::string&)> keepHook = simSession.onViolation;
    simSession = SimSession{};
    simSession.onViolation = keepHook;
    simSession.sessionStrings[47] = "MSWindows";
    simSession.sessionStrings[84] = "C:\\work";
    simSession.sessionStrings[89] = "C:\\work";
    simSession.sessionStrings[90] = "C:\\work";
    simSession.clientName = "Tessivar";
    simSession.clientId = 0x7E55;
}

int32_t simNewObject(int kind, int32_t owner, int32_t index)
{
    // Slots are never reused. Slot 1024, for example, becomes entry 0 of page 1 and gets id 2025.
    int32_t slot = simSession.objectCount++;
    size_t page = (size_t)(slot / SIM_OBJECT_PAGE);
    // Holds just when the slot is the first of a new page; freed pages keep their null entry, so
    // the page numbers stay aligned.
    if (page == simSession.objectPages.size())
        simSession.objectPages.push_back(std::make_unique<SimObjectPage>());
    SimObjectPage& objects = *simSession.objectPages[page];
    objects.objects[slot % SIM_OBJECT_PAGE] = SimObject{kind, owner, index};
    objects.live++;
    return SIM_FIRST_ID + slot;
}

namespace {

SimObject* liveObject(int32_t id)
{
    if (id < SIM_FIRST_ID || id - SIM_FIRST_ID >= simSession.objectCount) return nullptr;
    int32_t slot = id - SIM_FIRST_ID;
    SimObjectPage* page = simSession.objectPages[(size_t)(slot / SIM_OBJECT_PAGE)].get();
    // A null page was freed after its last object died, so its ids are dead.
    if (page == nullptr) return nullptr;
    SimObject* object = &page->objects[slot % SIM_OBJECT_PAGE];
    return object->kind == SIM_DEAD ? nullptr : object;
}

}  // namespace

const SimObject* simObject(int32_t id)
{
    return liveObject(id);
}

int simObjectKind(int32_t id)
{
    const SimObject* object = simObject(id);
    return object != nullptr ? object->kind : SIM_DEAD;
}

void simKillObject(int32_t id)
{
    SimObject* object = liveObject(id);
    if (object == nullptr) return;
    object->kind = SIM_DEAD;
    size_t page = (size_t)((id - SIM_FIRST_ID) / SIM_OBJECT_PAGE);
    // The last page, unless full, will take the next slot. With 1000 ids given out page 0 must
    // stay even when empty; with 1024 it may go.
    bool filling = page + 1 == simSession.objectPages.size() &&
                   simSession.objectCount % SIM_OBJECT_PAGE != 0;
    /* A page new ids still go to stays. */
    if (--simSession.objectPages[page]->live == 0 && !filling) simSession.objectPages[page].reset();
}

int32_t simRenumberObject(int32_t oldId)
{
    const SimObject* object = simObject(oldId);
    if (object == nullptr) return 0;
    // Copied first, because the kill marks the entry dead and may free its page.
    SimObject copy = *object;
    simKillObject(oldId);
    return simNewObject(copy.kind, copy.owner, copy.index);
}

void simSetSessionString(int32_t property, const std::string& value)
{
    simSession.sessionStrings[property] = value;
}

void simSetActiveDocument(int32_t docId)
{
    simSession.activeDocument = docId;
    if (docId == 0) return;
    std::vector<int32_t>& history = simSession.activations;
    // Removing the id first keeps it in the history once, newest last: 1001, 1002, 1003 becomes
    // 1002, 1003, 1001 when 1001 is activated.
    history.erase(std::remove(history.begin(), history.end(), docId), history.end());
    history.push_back(docId);
}

void simRenumberActivations(int32_t oldId, int32_t newId)
{
    if (simSession.activeDocument == oldId) simSession.activeDocument = newId;
    for (int32_t& id : simSession.activations)
        if (id == oldId) id = newId;
}

int32_t simActiveDocument(void)
{
    // Reading also clears an id that no longer names a document. After simRenumberObject,
    // simRenumberActivations must therefore run before this, or the active document is lost.
    if (simSession.activeDocument != 0 && simObjectKind(simSession.activeDocument) != SIM_DOCUMENT)
        simSession.activeDocument = 0;
    return simSession.activeDocument;
}

void simViolation(const std::string& message)
{
    // Recorded before the hook runs, so the hook already finds it in the list.
    simSession.violations.push_back(message);
    if (simSession.onViolation) {
        simSession.onViolation(message);
    } else {
        fprintf(stderr, "hostsim: protocol violation: %s\n", message.c_str());
    }
}

void simNote(const std::string& message)
{
    simSession.notes.push_back(message);
}

void simCheckInvariant(bool holds, const std::string& what)
{
    if (!holds) simSession.invariantFailures.push_back(what);
}

void simBeginDirectSession(intptr_t clientId)
{
    // Only these two fields change; objects and strings stay as they were.
    simSession.clientId = clientId;
    simSession.started = true;
}
