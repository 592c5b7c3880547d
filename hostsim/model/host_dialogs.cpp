/* Dialogs: built from the module's resources, shown, driven by the user. */
#include "hostsim/model/host_dialogs.h"

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_module.h"
#include "hostsim/model/host_resources.h"
#include "hostsim/model/host_state.h"

// Builds dialogs from the module's resources and turns user actions into events for the module. A
// dialog is opened hidden, then shown modeless, where the simUser functions deliver actions
// through deliver, or modal, where a loop fetches them itself until the dialog goes down. Both
// ways pass through prepare, which refuses an impossible action or updates the dialog before
// simDialogEvent runs. Dialogs live in simDialogs, and object ids hold their index there. An event
// may close a dialog or open others, so dialogs are looked up again by id afterwards.
SimDialogStore simDialogs;

namespace {

const int32_t RESOURCE_DIALOG = 43;
const int32_t KEEP_DIALOG = -10000;     /* the event's answer that keeps a modal dialog up */

/* Builds the dialog named name; SIM_OK or why not. */
int32_t buildDialog(const char* name, int32_t* dialogId)
{
    const SimResource* dialogTemplate = simFindResource(SIM_RT_DIALOG, name);
    const SimResource* description = simFindResource(SIM_RT_ITEM_DESCRIPTION, name);
    // Both resources must exist under the same name: the template supplies the caption and the
    // controls' text and size, the description the order and kind of the items.
    if (dialogTemplate == nullptr || description == nullptr) return SIM_ERR_NOT_FOUND;
    SimDialogTemplate parsedTemplate;
    SimItemDescription items;
    std::string error;
    // The description is parsed only if the template was, so error tells of the first one that
    // failed.
    if (!simParseDialogTemplate(dialogTemplate->data, &parsedTemplate, &error) ||
        !simParseItemDescription(description->data, &items, &error)) {
        simNote(std::string("resource ") + name + ": " + error);
        return SIM_ERR_BAD_FILE;
    }
    SimDialog dialog;
    dialog.alive = true;
    dialog.resource = name;
    dialog.title = parsedTemplate.caption;
    dialog.code = 0;
    dialog.shown = false;
    dialog.modal = false;
    dialog.shownOrder = 0;
    dialog.doubleClick = 0;
    // Items follow the order of the description, not of the template; that position is the item
    // number used in actions and events.
    for (const SimItemRecord& record : items.items) {
        const SimDialogControl* control = nullptr;
        // The loop runs to the end, so if several controls share an id the last one is used.
        for (const SimDialogControl& candidate : parsedTemplate.controls)
            if (candidate.id == record.controlId) control = &candidate;
        if (control == nullptr) {
            simNote(std::string("resource ") + name + ": item control " +
                    std::to_string(record.controlId) + " is not in the dialog template");
            return SIM_ERR_BAD_FILE;
        }
        SimDialogItem item;
        item.id = 0;
        item.controlId = record.controlId;
        item.kind = record.kind;
        item.text = control->text;
        // No position selected yet; list positions start at 0.
        item.selection = -1;
        item.sensitive = 1;
        item.offered = 1;
        /* The hidden label is a zero-size static control: nothing to click. */
        item.pressable = record.kind != SIM_ITEM_LABEL && control->cx > 0 && control->cy > 0;
        dialog.items.push_back(item);
    }
    // The index is taken before the dialog is added, so the ids can refer to it: with two dialogs
    // in the table it is 2, and push_back must then put this one at 2. Nothing may add another
    // dialog in between. Failed builds have returned by now and leave neither ids nor a table
    // entry.
    int32_t index = (int32_t)simDialogs.dialogs.size();
    dialog.id = simNewObject(SIM_DIALOG, index, 0);
    for (size_t i = 0; i < dialog.items.size(); i++)
        dialog.items[i].id = simNewObject(SIM_DIALOG_ITEM, index, (int32_t)i);
    simDialogs.dialogs.push_back(dialog);
    *dialogId = dialog.id;
    return SIM_OK;
}

// Ends the ids but keeps the record in the table, because erasing it would shift the index that
// later dialogs' ids hold. Clearing shown is also what lets a running modal loop stop.
void destroyDialog(SimDialog* dialog)
{
    for (const SimDialogItem& item : dialog->items) simKillObject(item.id);
    simKillObject(dialog->id);
    dialog->alive = false;
    dialog->shown = false;
}

// Tells an id that no longer lives from a live object of another kind, and returns null with the
// error set in both cases.
SimDialog* dialogArgument(SimCall* call, int i)
{
    int32_t id = simArgInt(call, i);
    SimDialog* dialog = simDialog(id);
    if (dialog == nullptr)
        call->error = simObjectKind(id) == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
    return dialog;
}

/* The item an action works on: the clicked item, or the list. */
int32_t actionItem(const SimDialog* dialog, const SimDialogAction& action)
{
    return action.kind == SIM_ACTION_CLICK ? action.item : simDialogListItem(dialog);
}

/* Applies an action to the dialog's state; gives the item number of the
** event to deliver, or -2 when the action is refused (and noted). */
int32_t prepare(SimDialog* dialog, const SimDialogAction& action)
{
    std::string refusal = simDialogRefusal(dialog != nullptr ? dialog->id : 0, action);
    if (!refusal.empty()) {
        simNote("user action refused" + (dialog != nullptr ? " by " + dialog->resource : std::string()) +
                ": " + refusal);
        // -2 stands apart from -1, which is the item number of a closing event. A null dialog is
        // always refused, so the lines below can use the pointer.
        return -2;
    }
    if (action.kind == SIM_ACTION_CLOSE) return -1;
    int32_t item = actionItem(dialog, action);
    // State changes before the event goes out, so a handler that reads it sees the new values. A
    // plain click leaves the selection alone but resets doubleClick to 0.
    dialog->doubleClick = action.kind == SIM_ACTION_DOUBLE_CLICK ? 1 : 0;
    if (action.kind != SIM_ACTION_CLICK) dialog->items[(size_t)item].selection = action.position;
    return item;
}

void show(SimDialog* dialog, int32_t code, bool modal)
{
    dialog->code = code;
    dialog->shown = true;
    dialog->modal = modal;
    // Every showing takes a new number, so a dialog shown again ranks after those shown in the
    // meantime.
    dialog->shownOrder = ++simDialogs.shows;
}

bool stillShown(int32_t dialogId)
{
    SimDialog* dialog = simDialog(dialogId);
    return dialog != nullptr && dialog->shown;
}

/* Delivers one modeless event; a dialog closed by its frame is gone
** before the module hears of it. */
bool deliverOne(int32_t dialogId, const SimDialogAction& action)
{
    SimDialog* dialog = simDialog(dialogId);
    int32_t item = prepare(dialog, action);
    if (item == -2) return false;
    // Read ahead of the event, since the pointer is not to be used once the module has run.
    int32_t code = dialog->code;
    if (item == -1) destroyDialog(dialog);
    simDialogEvent(code, item, 0);
    return true;
}

/* A double click is a change of selection, then the double click itself,
** unless the first event closed the dialog. */
bool deliver(int32_t dialogId, const SimDialogAction& action)
{
    SimDialog* dialog = simDialog(dialogId);
    if (dialog != nullptr && dialog->modal) {
        simNote("a modal dialog takes its actions from the queue");
        return false;
    }
    if (action.kind != SIM_ACTION_DOUBLE_CLICK) return deliverOne(dialogId, action);
    // A double click on position 2 first sends the list's item number with selection 2 and
    // doubleClick 0, then the same number with doubleClick 1. If the selection is refused, neither
    // is sent.
    if (!deliverOne(dialogId, simSelectAction(action.position))) return false;
    if (stillShown(dialogId)) deliverOne(dialogId, action);
    // True even when the second event was dropped, because the selection did reach the module.
    return true;
}

/* One event of the modal loop: the dialog goes down (hidden, kept) unless
** the event answered -10000; a closing event destroys it first.  False
** when the action was refused. */
bool modalEvent(int32_t dialogId, int32_t code, const SimDialogAction& action)
{
    SimDialog* dialog = simDialog(dialogId);
    int32_t item = prepare(dialog, action);
    if (item == -2) return false;
    if (item == -1) {
        destroyDialog(dialog);
        // The answer is ignored: with the dialog already destroyed, -10000 has nothing to keep up.
        simDialogEvent(code, -1, 0);
        return true;
    }
    int32_t answer = simDialogEvent(code, item, 0);
    dialog = simDialog(dialogId);
    // An answer of 0 hides the dialog and so ends the loop, while -10000 leaves it up for the next
    // action. The ids survive hiding, so the module can still read the items or show the dialog
    // again.
    if (dialog != nullptr && answer != KEEP_DIALOG) {
        dialog->shown = false;
        dialog->modal = false;
    }
    return true;
}

}  // namespace

SimDialogAction simClickAction(int32_t item)           { return SimDialogAction{SIM_ACTION_CLICK, item, 0}; }
SimDialogAction simSelectAction(int32_t position)      { return SimDialogAction{SIM_ACTION_SELECT, 0, position}; }
SimDialogAction simDoubleClickAction(int32_t position) { return SimDialogAction{SIM_ACTION_DOUBLE_CLICK, 0, position}; }
SimDialogAction simCloseAction(void)                   { return SimDialogAction{SIM_ACTION_CLOSE, -1, 0}; }

// Changes nothing and returns the reason for a refusal, or an empty string when the action can go
// ahead. The tests run from the dialog to the item to the list position, and each relies on those
// before it. Closing needs only a dialog that is shown.
std::string simDialogRefusal(int32_t dialogId, const SimDialogAction& action)
{
    const SimDialog* dialog = simDialog(dialogId);
    if (dialog == nullptr) return "there is no such dialog";
    if (!dialog->shown) return "the dialog is not shown";
    if (action.kind == SIM_ACTION_CLOSE) return std::string();
    int32_t number = actionItem(dialog, action);
    // A dialog without a list yields -1 from actionItem and is caught here as well. With three
    // items, number 3 is refused and the text names 0 to 2.
    if (number < 0 || number >= (int32_t)dialog->items.size()) {
        if (action.kind != SIM_ACTION_CLICK) return "the dialog has no list";
        return "the dialog has no item " + std::to_string(number) + " (its items are 0 to " +
               std::to_string((int)dialog->items.size() - 1) + ")";
    }
    const SimDialogItem& item = dialog->items[(size_t)number];
    std::string what = "item " + std::to_string(number) +
                       (item.text.empty() ? std::string() : " \"" + item.text + "\"");
    if (action.kind != SIM_ACTION_CLICK) what = "the list (item " + std::to_string(number) + ")";
    if (!item.pressable) return what + (item.kind == SIM_ITEM_LABEL ? " is a label: nothing to press" : " cannot be pressed");
    if (!item.offered) return what + " is withdrawn";
    if (!item.sensitive) return what + " is greyed out";
    if (action.kind != SIM_ACTION_CLICK && (action.position < 0 || action.position >= (int32_t)item.labels.size())) {
        // Must come before the text below, where size() - 1 on an empty list would wrap to a huge
        // unsigned number.
        if (item.labels.empty()) return "the list is empty";
        return "the list has no position " + std::to_string(action.position) + " (its positions are 0 to " +
               std::to_string(item.labels.size() - 1) + ")";
    }
    return std::string();
}

// Ids in the object table hold indexes into this store, so the two must be reset together.
void simResetDialogs(void)
{
    simDialogs = SimDialogStore{};
}

SimDialog* simDialog(int32_t dialogId)
{
    const SimObject* object = simObject(dialogId);
    if (object == nullptr || object->kind != SIM_DIALOG) return nullptr;
    return &simDialogs.dialogs[(size_t)object->owner];
}

// The owner is written only on success and may be left out by passing null.
SimDialogItem* simDialogItem(int32_t itemId, SimDialog** dialog)
{
    const SimObject* object = simObject(itemId);
    if (object == nullptr || object->kind != SIM_DIALOG_ITEM) return nullptr;
    SimDialog* owner = &simDialogs.dialogs[(size_t)object->owner];
    if (dialog != nullptr) *dialog = owner;
    return &owner->items[(size_t)object->index];
}

int32_t simShownDialog(int32_t dialogCode)
{
    // Runs from the newest table entry back, so of two shown dialogs with the same code the one
    // built last wins, even if the other was shown later.
    for (auto dialog = simDialogs.dialogs.rbegin(); dialog != simDialogs.dialogs.rend(); ++dialog)
        if (dialog->alive && dialog->shown && dialog->code == dialogCode) return dialog->id;
    return 0;
}

// Gives the first list only; selections and double clicks can therefore reach no other list of the
// dialog.
int32_t simDialogListItem(const SimDialog* dialog)
{
    if (dialog == nullptr) return -1;
    for (size_t i = 0; i < dialog->items.size(); i++)
        if (dialog->items[i].kind == SIM_ITEM_LIST) return (int32_t)i;
    return -1;
}

// Actions are used in the order queued, by whichever modal dialog is running; a double click takes
// one entry although it can cause two events.
void simQueueModalAction(const SimDialogAction& action)
{
    simDialogs.modalActions.push_back(action);
}

bool simUserClickItem(int32_t dialogId, int32_t itemNumber)
{
    return deliver(dialogId, simClickAction(itemNumber));
}

bool simUserSelectListPosition(int32_t dialogId, int32_t position)
{
    return deliver(dialogId, simSelectAction(position));
}

bool simUserDoubleClickListPosition(int32_t dialogId, int32_t position)
{
    return deliver(dialogId, simDoubleClickAction(position));
}

bool simUserCloseDialog(int32_t dialogId)
{
    return deliver(dialogId, simCloseAction());
}

void simOpOpenResource(SimCall* call)
{
    const char* name = simArgString(call, 1);
    if (simArgInt(call, 0) != RESOURCE_DIALOG) {
        call->error = SIM_ERR_BAD_VALUE;
        return;
    }
    if (name == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    int32_t dialogId = 0;
    call->error = buildDialog(name, &dialogId);
    // On failure the id is still 0, so the reply is 0 too.
    call->reply = dialogId;
}

void simOpDialogItemId(SimCall* call)
{
    SimDialog* dialog = dialogArgument(call, 0);
    if (dialog == nullptr) return;
    int32_t number = simArgInt(call, 1);
    if (number < 0 || number >= (int32_t)dialog->items.size()) {
        call->error = SIM_ERR_BAD_VALUE;
        return;
    }
    call->reply = dialog->items[(size_t)number].id;
}

// Returns at once; events follow only when a simUser function delivers an action.
void simOpShowModelessDialog(SimCall* call)
{
    SimDialog* dialog = dialogArgument(call, 1);
    if (dialog == nullptr) return;
    show(dialog, simArgInt(call, 0), false);
}

/* The modal loop.  The dialog is looked up again after every event: the
** module may close it, or a nested request may grow the dialog table. */
void simOpShowModalDialog(SimCall* call)
{
    SimDialog* dialog = dialogArgument(call, 1);
    if (dialog == nullptr) return;
    int32_t dialogId = dialog->id;
    int32_t code = simArgInt(call, 0);
    show(dialog, code, true);
    while (stillShown(dialogId)) {
        // Copied, because the hook below may close the dialog before the name is used in the note.
        std::string resource = simDialog(dialogId)->resource;
        SimDialogAction action = simCloseAction();
        int source = SIM_MODAL_QUEUED;
        if (!simDialogs.modalActions.empty()) {
            action = simDialogs.modalActions.front();
            simDialogs.modalActions.pop_front();
        } else if (simDialogs.askModalAction && simDialogs.askModalAction(dialogId, &action)) {
            source = SIM_MODAL_ASKED;
        } else {
            // Set again because a hook that declined may already have written into action. Closing
            // is not refused while the dialog is shown, so the loop ends even when nobody supplies
            // actions.
            action = simCloseAction();
            source = SIM_MODAL_FRAME;
            simNote("modal dialog " + resource + ": no action queued, closed by its frame");
        }
        // Told before the action is tried, so it also hears of actions that are then refused.
        if (simDialogs.onModalAction) simDialogs.onModalAction(dialogId, action, source);
        /* The hooks run outside the loop's control: the dialog must still
        ** be up for the action to reach it. */
        if (!stillShown(dialogId)) break;
        if (action.kind != SIM_ACTION_DOUBLE_CLICK) {
            // The result is not needed: a refused action has been noted, and the loop goes on to
            // the next one.
            modalEvent(dialogId, code, action);
            continue;
        }
        // The double click itself goes out only if the module answered -10000 to the selection;
        // any other answer hides the dialog after the first event.
        if (modalEvent(dialogId, code, simSelectAction(action.position)) && stillShown(dialogId))
            modalEvent(dialogId, code, action);
    }
}

/* Closes a dialog (no event: the module asked) or a document. */
void simOpCloseObject(SimCall* call)
{
    int32_t id = simArgInt(call, 0);
    switch (simObjectKind(id)) {
    case SIM_DIALOG:
        // If the dialog is in its modal loop, that loop finds it no longer shown and ends.
        destroyDialog(simDialog(id));
        break;
    case SIM_DOCUMENT:
        simCloseDocument(id);
        break;
    case SIM_DEAD:
        call->error = SIM_ERR_BAD_ID;
        break;
    default:
        call->error = SIM_ERR_WRONG_KIND;
        break;
    }
}
