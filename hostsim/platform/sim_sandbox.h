/* The simulated machine's disk: Windows-form paths (C:\dir\file) map onto a
** sandbox folder of the test or the command-line host.  Drive letter D maps
** onto <root>/<d> (lower case); the components follow, '\' becoming '/'.
** Components are matched ignoring the case of their ASCII letters, as
** Windows names are (an entry of exactly the name given is taken first);
** the Windows names are in the host's character set, the sandbox's in
** UTF-8. */
#ifndef TESSIVAR_HOSTSIM_SIM_SANDBOX_H
#define TESSIVAR_HOSTSIM_SIM_SANDBOX_H

#include <string>

/* Sets the folder that holds the drives; "" turns the disk off (every path
** then fails to map).  The folder must exist. */
void simSetSandboxRoot(const std::string& root);
const std::string& simSandboxRoot(void);

/* The host file for an absolute Windows path ("C:\a\b" or "C:/a/b"), or
** false for a path that is not absolute, names ".." above the drive root, or
** when no sandbox is set. */
bool simMapPath(const char* windowsPath, std::string* hostPath);

/* Makes a fresh sandbox folder under the system temp folder, with the drive
** folder c/ in it, and sets it as the root.  Gives its path. */
std::string simMakeTemporarySandbox(void);
/* Removes the current sandbox folder and everything in it, and unsets it. */
void simRemoveSandbox(void);

#endif
