/* The session's commands: one handler per command, and the table that
** names them (commands.cpp).  A handler prints what it did, and a one-line
** error for input it cannot use; the session goes on either way. */
#ifndef TESSIVAR_HOSTSIM_CLI_COMMANDS_H
#define TESSIVAR_HOSTSIM_CLI_COMMANDS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "hostsim/cli/line_words.h"

/* Runs one line: a command of the table, or the name, label or code of a
** command the plug-in registered. */
void runCommandLine(const std::string& line);

/* The host's own words a line may begin with: its commands, and the names
** of the plug-in's commands (for completing them at the prompt). */
std::vector<std::string> commandWords(void);

/* module_commands.cpp: the plug-in's lifecycle, its commands, the keys. */
void commandStart(const CommandLine& line);
void commandStop(const CommandLine& line);
void commandCommand(const CommandLine& line);
void commandType(const CommandLine& line);
void commandKey(const CommandLine& line);
void commandMouse(const CommandLine& line);
void commandAnswer(const CommandLine& line);
void commandReply(const CommandLine& line);
void commandCancel(const CommandLine& line);
/* The code of a command given by code, name or label (ignoring case); 0
** when nothing is known by that name. */
int32_t moduleCommandCode(const std::string& text);

/* document_commands.cpp: documents as the user handles them. */
void commandOpen(const CommandLine& line);
void commandDocuments(const CommandLine& line);
void commandShow(const CommandLine& line);
void commandActivate(const CommandLine& line);
void commandSelect(const CommandLine& line);
void commandCaret(const CommandLine& line);
void commandSave(const CommandLine& line);
void commandClose(const CommandLine& line);
void commandCat(const CommandLine& line);
void commandDir(const CommandLine& line);
/* The user typed into the active document: when it is the plug-in's edit
** window, a close that hides it unstored says so. */
void rememberEditorTyping(void);
/* The plug-in's edit window holds an expression the library does not hold
** as it stands there (a new one, or one changed in the window): *what
** names it.  False when the window is not open or its expression is the
** library's. */
bool editWindowUnstored(std::string* what);
void commandList(const CommandLine& line);

/* dialog_commands.cpp: the plug-in's dialogs. */
void commandDialogs(const CommandLine& line);
void commandClick(const CommandLine& line);
void commandPick(const CommandLine& line);
void commandDoubleClick(const CommandLine& line);
void commandCloseDialog(const CommandLine& line);
void commandModal(const CommandLine& line);

#endif
