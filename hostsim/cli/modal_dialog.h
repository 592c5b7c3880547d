/* Modal dialogs: the plug-in shows one inside its request, and the host's
** modal loop takes the user's actions there and then.  The session shows
** the dialog as it comes up and each action it takes: the actions queued
** with `modal`, else the person's, asked at the terminal. */
#ifndef TESSIVAR_HOSTSIM_CLI_MODAL_DIALOG_H
#define TESSIVAR_HOSTSIM_CLI_MODAL_DIALOG_H

#include <string>
#include <vector>

#include "hostsim/model/host_dialogs.h"

/* Installs the simulator's modal hooks; a person is asked only when the
** session has one (cliShell.readLine). */
void watchModalDialogs(void);

/* A new step begins: the last modal action taken is not reported again
** (its dialog went down, which the step showed). */
void forgetModalAction(void);

/* An action as the person writes it: click N, pick N, double N, close.
** False for anything else. */
bool parseDialogAction(const std::vector<std::string>& words, SimDialogAction* action);

/* The action written back: "click 2", "pick 0", "double 1", "close". */
std::string dialogActionText(const SimDialogAction& action);

/* The text of the item clicked or the label of the list position picked;
** "" when it has none or the dialog lacks it. */
std::string dialogActionLabel(const SimDialog& dialog, const SimDialogAction& action);

#endif
