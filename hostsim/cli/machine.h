/* The simulated machine the plug-in runs on: a temporary disk holding the
** samples, the host session's directories and platform, the module's dialog
** resources, and the module itself, loaded by its entry points. */
#ifndef TESSIVAR_HOSTSIM_CLI_MACHINE_H
#define TESSIVAR_HOSTSIM_CLI_MACHINE_H

#include <string>
#include <vector>

#include "hostsim/cli/options.h"

/* Where things are on the simulated disk. */
#define CLI_HOST_FOLDER    "C:\\Host"          /* session property 84 and 90 */
#define CLI_FMINIT_FOLDER  "C:\\Host\\fminit"  /* the samples */
#define CLI_HOME_FOLDER    "C:\\Home"          /* session property 89 */
#define CLI_USER_DOCUMENT  "C:\\Home\\letter.doc"

/* The file beside a --disk folder's drive that locks it for one session. */
extern const char diskLockFileName[];

/* Builds the machine.  False and a one-line message when the host cannot
** run at all (no disk, no samples, no module); warnings are things it can
** run without (no dialog resources, no letter.doc).  *reused: the disk is
** a --disk folder an earlier session made, taken as it is. */
bool setUpMachine(const CliOptions& options, std::vector<std::string>* warnings,
                  std::string* error, bool* reused);

/* Shuts the module down if it is running and removes the disk unless it is
** to be kept.  Gives the disk's folder. */
std::string tearDownMachine(bool keepDisk);

#endif
