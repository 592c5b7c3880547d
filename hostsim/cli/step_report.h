/* What a step changed, as the person sees it afterwards: the plug-in's
** protocol faults, alerts and prompts, console output, the host's notes,
** documents opened and closed, shown dialogs, status lines, and the active
** document's text with its selection when it changed. */
#ifndef TESSIVAR_HOSTSIM_CLI_STEP_REPORT_H
#define TESSIVAR_HOSTSIM_CLI_STEP_REPORT_H

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>

/* One document as it stood before the step. */
struct DocumentMark {
    uint32_t    version;
    int         selectionKind;
    int32_t     begin, end;
    std::string status;
    std::string name;
    int32_t     visible;
};

struct StepMark {
    size_t  log, alerts, prompts, console, notes, violations;
    int     bailOuts;
    int32_t active;
    std::map<int32_t, DocumentMark> documents;
    std::string dialogs;
    size_t  commands;          /* commands the plug-in had defined */
    std::string menu;          /* what "SpecialMenu" held */
};

StepMark markStep(void);

/* Prints what changed since the mark; the active document's text when it
** or its selection changed, or another document became the active one. */
void reportStep(const StepMark& before);

/* The shown dialogs in a few lines each; "" when none is shown. */
std::string shownDialogsText(void);

/* Every dialog, shown or not, with all its items: what `dialogs` prints. */
void showAllDialogs(void);

#endif
