/* Menus, menu items and commands. */
#include "hostsim/model/host_menus.h"

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_module.h"
#include "hostsim/model/host_state.h"

// Holds the menus, items and commands of the simulated host in three vectors, reached through
// object ids. simNewObject is given the position the new entry is about to take, and simMenu,
// simMenuItem and simCommandObject check the kind of an id before they index with that position.
// Entries are appended and stay in their vector, since a removal kills just the object; erasing
// one would shift the positions of those after it. The simOp handlers read their arguments from a
// SimCall and put errors and answers back into it, while simUserCommand goes the other way, into
// the module.
SimMenuStore simMenus;

void simResetMenus(void)
{
    // Replaces the vectors but kills no objects. The id lookups index without a bounds check, so
    // menu ids from before the reset must not be live when they are used again.
    simMenus = SimMenuStore{};
    int32_t special = simAddMenu("SpecialMenu");
    simAddMenuItem("Separator2", special);
}

int32_t simAddMenu(const std::string& name)
{
    // The size before the push is the position of the new entry: the first menu gets 0, the second
    // 1.
    int32_t id = simNewObject(SIM_MENU, 0, (int32_t)simMenus.menus.size());
    simMenus.menus.push_back(SimMenu{id, name, {}});
    return id;
}

int32_t simAddMenuItem(const std::string& name, int32_t menuId)
{
    int32_t id = simNewObject(SIM_MENU_ITEM, 0, (int32_t)simMenus.items.size());
    simMenus.items.push_back(SimMenuItem{id, name, 0});
    // When menuId is no live menu the item is still created, can be found by name, and belongs to
    // no menu.
    if (SimMenu* menu = simMenu(menuId)) menu->items.push_back(id);
    return id;
}

void simRemoveMenu(const std::string& name)
{
    simKillObject(simFindMenu(name));
}

void simRemoveMenuItem(const std::string& name)
{
    // The id has to be read before the kill, because simFindMenuItem passes over dead items.
    int32_t id = simFindMenuItem(name);
    simKillObject(id);
    // Stepping i back after an erase makes the loop look again at the slot the next id moved into.
    // At i = 0 it wraps round, and the i++ of the loop brings it back to 0.
    for (SimMenu& menu : simMenus.menus)
        for (size_t i = 0; i < menu.items.size(); i++)
            if (menu.items[i] == id) menu.items.erase(menu.items.begin() + (long)i--);
}

int32_t simFindMenu(const std::string& name)
{
    // The kind check skips removed menus still in the vector, so a name that was removed and added
    // again finds the new menu.
    for (const SimMenu& menu : simMenus.menus)
        if (menu.name == name && simObjectKind(menu.id) == SIM_MENU) return menu.id;
    return 0;
}

int32_t simFindMenuItem(const std::string& name)
{
    for (const SimMenuItem& item : simMenus.items)
        if (item.name == name && simObjectKind(item.id) == SIM_MENU_ITEM) return item.id;
    return 0;
}

SimMenu* simMenu(int32_t id)
{
    // The pointer leads into a vector, so adding another menu can invalidate it; fetch it again
    // after simAddMenu.
    const SimObject* object = simObject(id);
    return object != nullptr && object->kind == SIM_MENU ? &simMenus.menus[(size_t)object->index] : nullptr;
}

SimMenuItem* simMenuItem(int32_t id)
{
    const SimObject* object = simObject(id);
    return object != nullptr && object->kind == SIM_MENU_ITEM ? &simMenus.items[(size_t)object->index]
                                                               : nullptr;
}

SimCommand* simCommandObject(int32_t id)
{
    const SimObject* object = simObject(id);
    return object != nullptr && object->kind == SIM_COMMAND ? &simMenus.commands[(size_t)object->index]
                                                             : nullptr;
}

const SimCommand* simFindCommand(int32_t code)
{
    // Walks from the newest definition back, so with code 5 defined twice the second one is found.
    for (auto command = simMenus.commands.rbegin(); command != simMenus.commands.rend(); ++command)
        if (command->code == code) return &*command;
    return nullptr;
}

std::vector<std::string> simMenuContents(const std::string& menuName)
{
    std::vector<std::string> names;
    SimMenu* menu = simMenu(simFindMenu(menuName));
    if (menu == nullptr) return names;
    // An id that no longer resolves to an item, command or menu is left out of the names.
    for (int32_t id : menu->items) {
        if (SimMenuItem* item = simMenuItem(id)) names.push_back(item->name);
        else if (SimCommand* command = simCommandObject(id)) names.push_back(command->name);
        else if (SimMenu* inner = simMenu(id)) names.push_back(inner->name);
    }
    return names;
}

bool simUserCommand(int32_t code)
{
    if (simFindCommand(code) == nullptr) {
        simNote("the user cannot give command " + std::to_string(code) + ": it is not defined");
        return false;
    }
    // The module's own result is dropped; true says that the command was defined and passed on.
    simCommand(code);
    return true;
}

namespace {

/* Defines a command: the code is argument word 0, the name, label and
** shortcut start at nameWord.  Writes its id into the command-id slot and
** adds it to menu when there is one. */
void defineFrom(SimCall* call, int nameWord, SimMenu* menu)
{
    const char* name = simArgString(call, nameWord);
    const char* label = simArgString(call, nameWord + 1);
    const char* shortcut = simArgString(call, nameWord + 2);
    // Checked before the object is made, so a refused call leaves no command behind.
    if (name == nullptr || label == nullptr || shortcut == nullptr) {
        call->error = SIM_ERR_BAD_ARGUMENT;
        return;
    }
    int32_t id = simNewObject(SIM_COMMAND, 0, (int32_t)simMenus.commands.size());
    simMenus.commands.push_back(SimCommand{id, simArgInt(call, 0), name, label, shortcut});
    // Adding to the commands vector does not move the menus, so the pointer the caller looked up
    // still holds here.
    if (menu != nullptr) menu->items.push_back(id);
    *(int32_t*)simArgPointer(call, simArgIndex(call->op, 'c')) = id;
    call->answer = "0, command " + std::to_string(id);
}

}  // namespace

void simOpDefineCommand(SimCall* call)
{
    defineFrom(call, 1, nullptr);
}

void simOpDefineAndAddCommand(SimCall* call)
{
    // Word 1 is the menu here, which pushes the name, label and shortcut to words 2, 3 and 4.
    int32_t menuId = simArgInt(call, 1);
    SimMenu* menu = simMenu(menuId);
    if (menu == nullptr) {
        // simMenu gives null for a dead id and for a live object of another kind; the kind tells
        // the two errors apart.
        call->error = simObjectKind(menuId) == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
        return;
    }
    defineFrom(call, 2, menu);
}

void simOpAddToMenu(SimCall* call)
{
    int32_t menuId = simArgInt(call, 0);
    int32_t itemId = simArgInt(call, 1);
    SimMenu* menu = simMenu(menuId);
    int itemKind = simObjectKind(itemId);
    if (menu == nullptr) {
        call->error = simObjectKind(menuId) == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
        return;
    }
    if (itemKind != SIM_MENU_ITEM && itemKind != SIM_COMMAND && itemKind != SIM_MENU) {
        call->error = itemKind == SIM_DEAD ? SIM_ERR_BAD_ID : SIM_ERR_WRONG_KIND;
        return;
    }
    // Adding an item twice succeeds without an error and keeps its first place in the order.
    for (int32_t held : menu->items)
        if (held == itemId) return;   /* already there */
    menu->items.push_back(itemId);
}
