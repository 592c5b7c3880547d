/* getNamedObject: element definitions by name in a document (type 41),
** menus (55) and menu items (57) by name in the session. */
#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_menus.h"
#include "hostsim/model/host_state.h"

// Looks up an object by type and name and replies with its id. The type decides what the first
// argument must be: a live document for 41, and 0 for 55 and 57, which belong to the session. A
// type outside these three is refused as a bad value.
void simOpGetNamedObject(SimCall* call)
{
    int32_t docId = simArgInt(call, 0);
    int32_t type = simArgInt(call, 1);
    const char* name = simArgString(call, 2);
    if (name == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    int32_t found = 0;
    switch (type) {
    case 41: {
        int kind = simObjectKind(docId);
        if (kind != SIM_DOCUMENT) {
            call->error = kind == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
            return;
        }
        found = simFindDefinition(docId, name);
        break;
    }
    case 55:
    case 57:
        if (docId != 0) {
            call->error = SIM_ERR_BAD_CONTAINER;
            return;
        }
        found = type == 55 ? simFindMenu(name) : simFindMenuItem(name);
        break;
    default:
        call->error = SIM_ERR_BAD_VALUE;
        return;
    }
    // The lookups give 0 for an unknown name, so the reply is then 0 alongside the error.
    if (found == 0) call->error = SIM_ERR_NOT_FOUND;
    call->reply = found;
}
