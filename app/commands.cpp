/* Command routing: the four commands start-up defines, by their codes. */
#include "app/dialogs.h"
#include "app/edit_dialog.h"
#include "app/edit_window.h"
#include "app/handlers.h"
#include "app/load_expression.h"
#include "app/quick_insert.h"
#include "app/quick_new.h"
#include "host/host_codes.h"
#include "host/host_requests.h"

void handleCommand(int32_t command)
{
    switch (command) {
    case CMD_EXPRESSION_LIB:
        showLibraryDialog();
        break;
    case CMD_EXPRESSION_EDIT:
        // The dialog goes first: showEditDialog readies the edit document and, if the library
        // dialog had called the edit dialog up, makes that dialog's items usable again.
        showEditDialog(editByCommand);
        showEditWindow();
        // Position 0 is the first expression, loaded although showEditDialog has just set the
        // list's selection to -1, none.
        loadExpression(0);
        break;
    case CMD_QUICK_INSERT:
        startQuickInsert();
        break;
    case CMD_QUICK_NEW:
        quickNew();
        break;
    default:
        break;
    }
}
