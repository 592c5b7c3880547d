/* Opening, saving and closing documents: on the module's request
** (openDocument, saveDocument) with the parameter list the host returns from
** both, and closing, by the module or by the user. */
#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_protocol.h"
#include "hostsim/model/host_state.h"

namespace {

/* The open parameter that says whether the document is shown: code 5, an
** integer; 0 opens it hidden.  Absent, the document is shown. */
const int32_t OPEN_PARAM_VISIBLE = 5;

bool parametersReadable(const PropertyValueList* params)
{
    return params != nullptr && params->len >= 0 && (params->len == 0 || params->val != nullptr);
}

bool openVisible(const PropertyValueList* params)
{
    for (int32_t i = 0; i < params->len; i++)
        if (params->val[i].code == OPEN_PARAM_VISIBLE && params->val[i].value.type == 1)
            return params->val[i].value.payload[0] != 0;
    return true;
}

}  // namespace

/* Return list codes: 1 the status (type 1), 2 the file name (type 3). */
void simWriteReturnList(SimCall* call, int32_t status, const char* fileName)
{
    PropertyValueList** slot = (PropertyValueList**)simArgPointer(call, simArgIndex(call->op, 'r'));
    if (slot == nullptr) return;
    PropertyValueList* list = (PropertyValueList*)simHostBlock(sizeof(PropertyValueList));
    list->len = 2;
    list->val = (PropertyValue*)simHostBlock(2 * sizeof(PropertyValue));
    list->val[0].code = 1;
    list->val[0].value.type = 1;
    list->val[0].value.payload[0] = status;
    list->val[1].code = 2;
    list->val[1].value.type = 3;
    list->val[1].value.payload[0] = (intptr_t)simHostString(fileName != nullptr ? fileName : "");
    *slot = list;
    call->returnListWritten = true;
}

/* A document already open under that name is answered with its id. */
void simOpOpenDocument(SimCall* call)
{
    const char* name = simArgString(call, 0);
    const PropertyValueList* params = (const PropertyValueList*)simArgPointer(call, 1);
    if (name == nullptr || !parametersReadable(params)) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        simWriteReturnList(call, call->error, name);
        return;
    }
    int32_t id = simFindDocumentByName(name);
    int32_t code = SIM_OK;
    if (id == 0) id = simOpenDocumentFile(name, openVisible(params), &code);
    call->error = code;
    call->reply = id;
    simWriteReturnList(call, code, name);
}

void simOpSaveDocument(SimCall* call)
{
    int32_t docId = simArgInt(call, 0);
    const char* name = simArgString(call, 1);
    const PropertyValueList* params = (const PropertyValueList*)simArgPointer(call, 2);
    int kind = simObjectKind(docId);
    if (kind != SIM_DOCUMENT) {
        call->error = kind == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
    } else if (name == nullptr || !parametersReadable(params)) {
        call->error = SIM_ERR_BAD_ARGUMENT;
    } else {
        call->error = simSaveDocumentFile(docId, name);
    }
    if (call->error == SIM_OK && simSession.newIdOnSave) {
        SimDocument* doc = simDocument(docId);
        doc->id = simRenumberObject(docId);
        simRenumberActivations(docId, doc->id);
        docId = doc->id;
    }
    if (call->error == SIM_OK) call->reply = docId;
    simWriteReturnList(call, call->error, name);
}

void simCloseDocument(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return;
    simFreeNodes(doc->first);
    doc->first = doc->last = doc->positions = -1;
    for (int32_t definition : doc->definitions) simKillObject(definition);
    simKillObject(doc->flow);
    simKillObject(doc->frame);
    simKillObject(doc->textObject);
    simKillObject(doc->id);
    doc->open = false;
    simDocumentLeftScreen(docId);
}
