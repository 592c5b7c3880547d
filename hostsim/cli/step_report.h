/* What a step changed, as the person sees it afterwards: the plug-in's
** protocol faults, alerts and prompts, console output, the host's notes,
** documents shown or hidden only while a host function ran, documents opened, closed, shown and hidden, dialogs shown, changed and
** gone, status lines, and the text of each document the user can see that
** changed (the active one last). */
#ifndef TESSIVAR_HOSTSIM_CLI_STEP_REPORT_H
#define TESSIVAR_HOSTSIM_CLI_STEP_REPORT_H

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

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
    size_t  log;
    int32_t active;
    std::map<int32_t, DocumentMark> documents;
    std::map<int32_t, std::string>  dialogs;   /* the shown dialogs as printed */
    std::map<int32_t, std::vector<std::string>> dialogLabels;   /* and their list labels */
    int32_t frontDialog;
    uint32_t dialogShows;      /* the simulator's count of dialog showings */
    size_t  commands;          /* commands the plug-in had defined */
    size_t  functionRuns;      /* host functions the host had carried out */
    std::string menu;          /* what "SpecialMenu" held */
    size_t  alerts;            /* alerts the plug-in had made */
    int32_t library;           /* the plug-in's library document, 0 for none */
    uint32_t libraryVersion;   /* and its version */
};

StepMark markStep(void);

/* Prints what changed since the mark. */
void reportStep(const StepMark& before);

/* Prints what the plug-in said and asked and what the host noticed since
** the last of it printed in this step, in the order it came: protocol
** faults, console output, alerts and prompts, the host's notes.  A modal
** dialog prints them while it is up, a question before it is asked, a
** command before its own outcome.  holdNotes: the last notes made are left
** for later (the note about an action not yet shown). */
void reportNewMessages(size_t holdNotes = 0);

/* Every dialog, shown or not, with all its items, and the actions queued
** for modal dialogs: what `dialogs` prints. */
void showAllDialogs(void);

#endif
