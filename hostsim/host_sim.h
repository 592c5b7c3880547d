/* The simulated host, all of it: include this one header.
**
** A test drives the module as the host would:
**
**   simReset();                                  // a fresh host
**   simMakeTemporarySandbox();                   // its disk (sim_sandbox.h)
**   simSetSessionString(89, "C:\\home");         // directories, platform
**   simLoadResources(buildResourcesPath, &error); // the module's dialogs
**   simUseModule(simLinkedModule());             // or simLoadModule(path, ...)
**   simStartModule();                            // ApiClientStartup + ApiClientInitialize(1)
**   simUserCommand(774);                         // the user gives a command
**   simUserClickItem(simShownDialog(301), 0);    // ... presses a button
**   EXPECT_EQ(..., simLogCalls(mark));           // the requests the module made
**
** Files.  hostsim/model holds the host itself: host_state (session, ids,
** protocol state), host_protocol (the request function, host-owned memory),
** host_catalogue (opcodes), host_log, host_module (entry points and their
** drivers), host_documents (+ host_text, host_xml, host_clipboard,
** host_properties, host_document_files), host_dialogs, host_resources,
** host_menus, host_named_objects, host_notifications, host_alerts,
** host_session_ops, host_faults, host_choices (the answers where the
** catalogue leaves a choice), host_disk (documents on the sandbox).
** hostsim/platform holds the stand-ins for what the module takes from the
** platform: console window, current directories and drives, the file
** service, system calls, the sandbox folder that is drive C, and the host's
** character set (sim_charset) the machine's texts are in.  Here, over
** both: simReset and the fault sweep (fault_sweep.h).  The file format and
** the simulator's choices are described in hostsim/FORMAT.md.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_SIM_H
#define TESSIVAR_HOSTSIM_HOST_SIM_H

#include "hostsim/model/host_alerts.h"
#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_choices.h"
#include "hostsim/model/host_dialogs.h"
#include "hostsim/model/host_disk.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/fault_sweep.h"
#include "hostsim/model/host_faults.h"
#include "hostsim/model/host_log.h"
#include "hostsim/model/host_menus.h"
#include "hostsim/model/host_module.h"
#include "hostsim/model/host_notifications.h"
#include "hostsim/model/host_protocol.h"
#include "hostsim/model/host_resources.h"
#include "hostsim/model/host_state.h"
#include "hostsim/platform/sim_sandbox.h"

/* A fresh host: no documents, dialogs or commands; "SpecialMenu" with
** "Separator2" in it; empty log, queues and faults; the default answers
** where the catalogue leaves a choice (host_choices.h); session strings 47
** "MSWindows", 84/89/90 "C:\work"; client name "Tessivar"; not started.
** The sandbox, the loaded module and the loaded resources are kept. */
void simReset(void);

#endif
