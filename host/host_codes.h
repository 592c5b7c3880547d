/* The host's numeric codes, as the module and the host both speak them.
** One table per kind of code; the columns are the code and its meaning. */
#ifndef TESSIVAR_HOST_CODES_H
#define TESSIVAR_HOST_CODES_H

/* Host operations: word 1 of every request record. */
enum HostOpcode {
    OP_REQUEST_NOTIFICATION   = 8,
    OP_BAIL_OUT               = 15,
    OP_OPEN_DOCUMENT          = 18,
    OP_SAVE_DOCUMENT          = 24,
    OP_HOST_OP_32             = 32,
    OP_CLOSE_OBJECT           = 37,
    OP_CLEAR_SELECTION        = 39,
    OP_COPY_SELECTION         = 41,
    OP_PASTE_CLIPBOARD        = 42,
    OP_HOST_OP_51             = 51,
    OP_ALERT                  = 54,
    OP_PROMPT_STRING          = 57,
    OP_GET_CLIENT_NAME        = 61,
    OP_GET_NAMED_OBJECT       = 63,
    OP_NEW_ELEMENT            = 69,
    OP_ADD_TEXT               = 74,
    OP_HOST_OP_89             = 89,
    OP_GET_INT                = 92,
    OP_SET_INT                = 94,
    OP_GET_STRING             = 100,
    OP_SET_STRING             = 101,
    OP_GET_ID                 = 102,
    OP_SET_ID                 = 103,
    OP_SET_STRINGS            = 105,
    OP_GET_TEXT_RANGE         = 108,
    OP_SET_TEXT_RANGE         = 109,
    OP_GET_TEXT               = 126,
    OP_OPEN_RESOURCE          = 129,
    OP_DIALOG_ITEM_ID         = 130,
    OP_SHOW_MODELESS_DIALOG   = 131,
    OP_SHOW_MODAL_DIALOG      = 132,
    OP_BEGIN_BRACKET          = 142,
    OP_END_BRACKET            = 143,
    OP_SET_CALLBACK_RETURN    = 149,
    OP_DEFINE_COMMAND         = 152,
    OP_ADD_TO_MENU            = 154,
    OP_DEFINE_AND_ADD_COMMAND = 156,
    OP_SET_ELEMENT_RANGE      = 161
};

/* Properties: word 5 of the property operations. */
enum HostProperty {
    PROP_NAME               = 20,   /* document: string */
    PROP_DIALOG_TITLE       = 30,   /* dialog: string */
    PROP_EDIT_MARK          = 32,   /* document: int, written 1 on the edit document */
    PROP_PLATFORM_NAME      = 47,   /* session: string */
    PROP_ACTIVE_DOCUMENT    = 51,   /* session: id */
    PROP_DIRECTORY_84       = 84,   /* session: string */
    PROP_DIRECTORY_89       = 89,   /* session: string */
    PROP_DIRECTORY_90       = 90,   /* session: string */
    PROP_STATUS_LINE        = 108,  /* document: string */
    PROP_TEXT_SELECTION     = 109,  /* document: TextRange */
    PROP_ON_SCREEN          = 110,  /* document: int */
    PROP_MAIN_FLOW          = 422,  /* document: id */
    PROP_ANCHOR_OBJECT      = 972,  /* the object given by 1169: id */
    PROP_ELEMENT_TEXT_RANGE = 1071, /* element: TextRange */
    PROP_FLOW_ANCHOR        = 1169, /* flow: id */
    PROP_ELEMENT_SELECTION  = 1494, /* document: ElementRange */
    PROP_FLOW_ROOT          = 1509, /* flow: id */
    PROP_DEFINITION         = 1621, /* element: id */
    PROP_PARENT             = 1622, /* element: id */
    PROP_FIRST_CHILD        = 1623, /* element: id */
    PROP_LAST_CHILD         = 1624, /* element: id */
    PROP_PREVIOUS_SIBLING   = 1625, /* element: id */
    PROP_NEXT_SIBLING       = 1626, /* element: id */
    PROP_LIST_SELECTION     = 1702, /* list item: int, -1 for none */
    PROP_LIST_LABELS        = 1703, /* list item: StringList */
    PROP_DOUBLE_CLICK       = 1706, /* dialog: int */
    PROP_ITEM_SENSITIVE     = 1708, /* dialog item: int */
    PROP_ITEM_OFFERED       = 1713, /* dialog item: int */
    PROP_MENU_ITEM_COMMAND  = 1923  /* menu item: id */
};

/* Object types: word 4 of getNamedObject.  Resource type: word 3 of
** openResource. */
enum HostObjectType {
    OBJ_ELEMENT_DEFINITION = 41,
    OBJ_MENU               = 55,
    OBJ_MENU_ITEM          = 57,
    RESOURCE_DIALOG        = 43
};

/* Notifications: first argument of requestNotification and ApiClientNotify. */
enum HostNotification {
    NOTE_DOCUMENT_SAVE   = 5,
    NOTE_DOCUMENT_CLOSE  = 11,
    NOTE_FUNCTION_BEFORE = 42,
    NOTE_FUNCTION_AFTER  = 43,
    NOTE_MOUSE_ACTION    = 44
};

/* Host functions: number argument of ApiClientNotify. */
enum HostFunction {
    FN_PREVIOUS_1   = 257,
    FN_NEXT_1       = 258,
    FN_NEXT_2       = 259,
    FN_PREVIOUS_2   = 260,
    FN_INSERT       = 559,
    FN_KEEP_ON_SCREEN = 2314,
    FN_IGNORED      = 3569,
    FN_TYPED_TEXT   = 3570
};

/* Answers given through setCallbackReturn. */
enum HostAnswer {
    ANSWER_CANCEL_ACTION = -10001,  /* the module dealt with the event itself */
    ANSWER_KEEP_DIALOG   = -10000   /* the modal delete dialog stays up */
};

/* Alert types: word 4 of alert.  An answer of 0 means OK or Yes. */
enum HostAlertType {
    ALERT_OK_CANCEL = 1,
    ALERT_NOTICE    = 2,
    ALERT_YES_NO    = 5
};

/* Dialog codes: word 3 of the show operations, first argument of
** ApiClientDialog. */
enum HostDialogCode {
    DIALOG_LIBRARY = 301,   /* modeless */
    DIALOG_DELETE  = 302,   /* modal */
    DIALOG_EDIT    = 303,   /* modeless */
    DIALOG_ITEM_CLOSING = -1
};

/* Text items: the item flags getText asks for, and the data type of an item
** that carries a string. */
enum HostTextItems {
    TEXT_ITEMS_STRINGS = 1,
    TEXT_ITEM_STRING   = 1
};

/* The codes of ApiClientInitialize and ApiClientVersionValidate. */
enum HostSessionCodes {
    INITIALIZE_START = 1,   /* the one initialisation the module acts on */
    HOST_API_VERSION = 1    /* the first value of the one version accepted */
};

/* Command codes registered at start-up. */
enum HostCommand {
    CMD_EXPRESSION_LIB  = 774,
    CMD_EXPRESSION_EDIT = 775,
    CMD_QUICK_INSERT    = 776,
    CMD_QUICK_NEW       = 777
};

#endif
