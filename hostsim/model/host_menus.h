/* Menus, menu items and commands.  A fresh host has the menu "SpecialMenu"
** (object type 55) holding the item "Separator2" (type 57); a test may remove
** either.  Commands the module defines can be invoked as the user would.
**
** State owned here: simMenus.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_MENUS_H
#define TESSIVAR_HOSTSIM_HOST_MENUS_H

#include <stdint.h>

#include <string>
#include <vector>

struct SimMenu {
    int32_t     id;
    std::string name;
    std::vector<int32_t> items;   /* menu items, commands and menus, in order */
};

struct SimMenuItem {
    int32_t     id;
    std::string name;
    int32_t     command;          /* property 1923 */
};

struct SimCommand {
    int32_t     id;
    int32_t     code;
    std::string name, label, shortcut;
};

struct SimMenuStore {
    std::vector<SimMenu>     menus;
    std::vector<SimMenuItem> items;
    std::vector<SimCommand>  commands;
};

extern SimMenuStore simMenus;

void simResetMenus(void);   /* "SpecialMenu" with "Separator2" */

int32_t simAddMenu(const std::string& name);
int32_t simAddMenuItem(const std::string& name, int32_t menuId);
void    simRemoveMenu(const std::string& name);       /* gone: getNamedObject finds nothing */
void    simRemoveMenuItem(const std::string& name);
int32_t simFindMenu(const std::string& name);         /* 0 if none */
int32_t simFindMenuItem(const std::string& name);
SimMenu*     simMenu(int32_t id);
SimMenuItem* simMenuItem(int32_t id);
SimCommand*  simCommandObject(int32_t id);
const SimCommand* simFindCommand(int32_t code);       /* the last defined with that code */
/* What a menu holds, by name (command names for commands). */
std::vector<std::string> simMenuContents(const std::string& menuName);

/* The user gives a command the module registered: ApiClientCommand(code).
** False (and nothing delivered) when no command has that code. */
bool simUserCommand(int32_t code);

#endif
