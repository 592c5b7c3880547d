/* Dialogs built from the module's resources, their items and properties,
** the modeless and modal showing, and the user's actions on them.
**
** openResource(43, name) makes a new dialog from the DIALOG template and the
** type-500 item description of that name (found ignoring case): its title is
** the template's caption and its items, numbered from 0, are those of the
** description.  A list item holds labels (1703) and a selection (1702, -1 for
** none; new labels leave none until the module sets one); every item is sensitive
** (1708) and offered (1713) until the module says otherwise; the dialog's
** double-click flag (1706) tells whether the last list event was a double
** click.  closeObject takes a dialog away without an event.
**
** showModalDialog runs the modal loop inside the request: it delivers the
** actions the test queued (simQueueModalAction) to ApiClientDialog one by
** one; the dialog stays up only after an event answered -10000.  A closing
** event ends it too.  With no action left in the queue the loop asks the
** askModalAction hook (a person at a terminal), and without one, or when it
** gives nothing, the user closes the dialog by its frame.  A modal dialog
** that went down stays in existence (its id stays valid) unless it was
** closed by its frame.
**
** A double click on a list position arrives as two events, as the host
** reports it: first a change of selection (the selection set, 1706 = 0),
** then the same list item with 1706 = 1.  The second is not delivered when
** the first took the dialog down (a modal event that did not answer
** -10000) or the module closed it.
**
** The user's actions on a shown dialog are refused (false, and noted with
** the reason simDialogRefusal gives) when the item is not in the dialog,
** cannot be pressed (the hidden label), is insensitive or not offered, or
** the list position does not exist.
**
** State owned here: simDialogs.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_DIALOGS_H
#define TESSIVAR_HOSTSIM_HOST_DIALOGS_H

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct SimDialogItem {
    int32_t     id;
    uint16_t    controlId;
    int         kind;          /* SimItemKind */
    std::string text;          /* the control's text in the template */
    std::vector<std::string> labels;   /* 1703 */
    int32_t     selection;     /* 1702 */
    int32_t     sensitive;     /* 1708 */
    int32_t     offered;       /* 1713 */
    bool        pressable;     /* not a label, and its control has an area to click */
};

struct SimDialog {
    int32_t     id;
    bool        alive;
    std::string resource;      /* the name it was opened by */
    std::string title;         /* 30 */
    int32_t     code;          /* the dialog code of the last show; 0 before */
    bool        shown;
    bool        modal;
    uint32_t    shownOrder;    /* rises with every show: the highest is in front */
    int32_t     doubleClick;   /* 1706 */
    std::vector<SimDialogItem> items;
};

enum SimDialogActionKind {
    SIM_ACTION_CLICK,          /* press item n */
    SIM_ACTION_SELECT,         /* single click on position k of the list */
    SIM_ACTION_DOUBLE_CLICK,   /* double click on position k of the list */
    SIM_ACTION_CLOSE           /* close by the frame: event with item -1 */
};

struct SimDialogAction {
    int     kind;
    int32_t item;              /* CLICK: the item number */
    int32_t position;          /* SELECT, DOUBLE_CLICK: the list position */
};

SimDialogAction simClickAction(int32_t item);
SimDialogAction simSelectAction(int32_t position);
SimDialogAction simDoubleClickAction(int32_t position);
SimDialogAction simCloseAction(void);

/* Where the modal loop got the action it takes. */
enum SimModalSource {
    SIM_MODAL_QUEUED,          /* simQueueModalAction */
    SIM_MODAL_ASKED,           /* the askModalAction hook */
    SIM_MODAL_FRAME            /* nothing queued or given: closed by its frame */
};

struct SimDialogStore {
    std::vector<SimDialog>      dialogs;
    std::deque<SimDialogAction> modalActions;
    uint32_t                    shows;       /* the last shownOrder given */
    /* Asked for the next action of the shown modal dialog when none is
    ** queued; false leaves the user to close it by its frame. */
    std::function<bool(int32_t dialogId, SimDialogAction* action)> askModalAction;
    /* Told of every action the modal loop takes, before it is applied. */
    std::function<void(int32_t dialogId, const SimDialogAction& action, int source)> onModalAction;
};

extern SimDialogStore simDialogs;

void       simResetDialogs(void);
SimDialog* simDialog(int32_t dialogId);             /* null unless alive */
SimDialogItem* simDialogItem(int32_t itemId, SimDialog** dialog = nullptr);
/* The shown dialog last shown with that code; 0 when none is up. */
int32_t    simShownDialog(int32_t dialogCode);
int32_t    simDialogListItem(const SimDialog* dialog);   /* item number of the list; -1 */

void simQueueModalAction(const SimDialogAction& action);

/* Why the user cannot take the action on the dialog now, in a few words
** ("item 2 \"Delete...\" is greyed out"); "" when the dialog takes it. */
std::string simDialogRefusal(int32_t dialogId, const SimDialogAction& action);

/* The user's actions on a shown modeless dialog (a modal one takes its
** actions from the queue). */
bool simUserClickItem(int32_t dialogId, int32_t itemNumber);
bool simUserSelectListPosition(int32_t dialogId, int32_t position);
bool simUserDoubleClickListPosition(int32_t dialogId, int32_t position);
bool simUserCloseDialog(int32_t dialogId);

#endif
