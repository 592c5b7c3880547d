/* Start-up: the banner, the library, the four commands with their menu
** places, and the notifications the edit window needs. */
#include "app/dialogs.h"
#include "app/handlers.h"
#include "app/library.h"
#include "app/notices.h"
#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/file_service_session.h"
#include "support/format.h"
#include "support/memory.h"

static const char clientVersion[] = "0.6";
static const char clientReleaseDate[] = "November 27, 1996";
static const char bannerFormat[] = "%s: Version %s, Release Date %s\n";

/* A start-up failure the module cannot work without: told, then the host
** is asked to bail out, and start-up goes on. */
static void cannotGoOn(const char* notice)
{
    alert(notice, ALERT_NOTICE);
    bailOut();
}

/* The two commands in "SpecialMenu" and the two quick ones; the edit
** command's menu item takes the place of "Separator2". */
static void defineCommands(void)
{
    int32_t menu = getNamedObject(0, OBJ_MENU, "SpecialMenu");
    if (menu == 0) cannotGoOn(noSpecialMenuNotice);
    int32_t editCommand = defineAndAddCommand(CMD_EXPRESSION_EDIT, menu, "ExpressionEdit",
                                              "Tessivar", "\\!oee");
    if (editCommand == 0) cannotGoOn(menuCommandNotAddedNotice);
    if (defineAndAddCommand(CMD_EXPRESSION_LIB, menu, "ExpressionLib", "Expression Library",
                            "\\!oel") == 0)
        cannotGoOn(menuCommandNotAddedNotice);
    if (defineCommand(CMD_QUICK_INSERT, "InsertExpression", "Quick Insert", "") == 0)
        alert(quickCommandNotAddedNotice, ALERT_NOTICE);
    if (defineCommand(CMD_QUICK_NEW, "NewExpression", "Quick New", "") == 0)
        alert(quickCommandNotAddedNotice, ALERT_NOTICE);

    int32_t separator = getNamedObject(0, OBJ_MENU_ITEM, "Separator2");
    addToMenu(menu, separator);
    setId(menu, separator, PROP_MENU_ITEM_COMMAND, editCommand);
}

void initializeClient(int32_t code)
{
    if (code != INITIALIZE_START) return;

    char* clientName = getClientName();
    printFormatted(nullptr, bannerFormat, clientName, clientVersion, clientReleaseDate);
    release(clientName);

    /* Open already since the start-up entry point: this changes nothing. */
    openFileServiceSession();
    forgetDialogs();
    startLibrary();
    defineCommands();
    requestNotification(NOTE_FUNCTION_BEFORE, 1);
    requestNotification(NOTE_FUNCTION_AFTER, 1);
}
