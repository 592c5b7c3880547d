/* The simulated host, all of it: include this one header.
**
** A test drives the module as the host would:
**
**   simReset();                                  // a fresh host
**   simMakeTemporarySandbox();                   // its disk (sim_sandbox.h)
**   simSetSessionString(89, "C:\\home");         // directories, platform
**   simLoadResources(TESSIVAR_RES_PATH, &error); // the module's dialogs
**   simUseModule(simLinkedModule());             // or simLoadModule(path, ...)
**   simStartModule();                            // ApiClientStartup + ApiClientInitialize(1)
**   simUserCommand(774);                         // the user gives a command
**   simUserClickItem(simShownDialog(301), 0);    // ... presses a button
**   EXPECT_EQ(..., simLogCalls(mark));           // the requests the module made
**
** Files: host_state (session, ids, protocol state, reset), host_protocol
** (the request function, host-owned memory), host_catalogue (opcodes),
** host_log, host_module (entry points and their drivers), host_documents
** (+ host_text, host_xml, host_clipboard, host_properties,
** host_document_files), host_dialogs, host_resources, host_menus,
** host_named_objects, host_notifications, host_alerts, host_session_ops,
** host_faults, host_disk (files on the sandbox).  The file format and
** the simulator's choices are described in hostsim/FORMAT.md.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_SIM_H
#define TESSIVAR_HOSTSIM_HOST_SIM_H

#include "hostsim/host_alerts.h"
#include "hostsim/host_catalogue.h"
#include "hostsim/host_dialogs.h"
#include "hostsim/host_disk.h"
#include "hostsim/host_documents.h"
#include "hostsim/host_errors.h"
#include "hostsim/host_faults.h"
#include "hostsim/host_log.h"
#include "hostsim/host_menus.h"
#include "hostsim/host_module.h"
#include "hostsim/host_notifications.h"
#include "hostsim/host_protocol.h"
#include "hostsim/host_resources.h"
#include "hostsim/host_state.h"
#include "hostsim/sim_sandbox.h"

#endif
