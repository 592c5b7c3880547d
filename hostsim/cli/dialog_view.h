/* The plug-in's dialogs as a person reads them at the terminal: the title,
** then every item by its number with its text and state, the list with its
** positions and the selection. */
#ifndef TESSIVAR_HOSTSIM_CLI_DIALOG_VIEW_H
#define TESSIVAR_HOSTSIM_CLI_DIALOG_VIEW_H

#include <stdint.h>

#include <string>
#include <vector>

#include "hostsim/model/host_dialogs.h"

/* Several lines: "dialog 1201 "Expression Library" (exprlib, modeless,
** shown)", then one line per item, and one per list position:
**     3  button "Change..."  (greyed)
**     4  list, position 1 selected:
**          0  "Address"
**        > 1  "Product Name"
** Without allLabels the list takes one line, for a list the person has
** just seen: "4  list, position 1 "Product Name" selected, its 3 labels as
** before". */
std::string dialogText(const SimDialog& dialog, bool allLabels = true);

/* The labels of the dialog's list; none when it has no list. */
std::vector<std::string> dialogListLabels(const SimDialog& dialog);

/* "dialog 1201 "Expression Library"": the dialog named in one line. */
std::string dialogName(const SimDialog& dialog);

/* The shown modeless dialog in front (shown last): where clicks go when
** no dialog is named.  0 when none is shown. */
int32_t frontDialog(void);

/* A live dialog by its id, its resource name (exprlib, tessivar, delete)
** or its title, ignoring case; the one in front when several match.  0
** when none does. */
int32_t dialogNamed(const std::string& text);

#endif
