/* The command-line options of tessivar-host. */
#ifndef TESSIVAR_HOSTSIM_CLI_OPTIONS_H
#define TESSIVAR_HOSTSIM_CLI_OPTIONS_H

#include <string>

struct CliOptions {
    std::string samples;      /* --samples: the folder copied onto the disk */
    std::string script;       /* --script: commands to run first; "" for none */
    std::string module;       /* --module: libtessivar.so */
    std::string resources;    /* --resources: tessivar.res */
    bool        interactive;  /* --interactive: a prompt after the script (on a terminal) */
    std::string disk;         /* --disk: the folder the disk lives in; "" for a temporary one */
    bool        keepDisk;     /* --keep-disk: leave the temporary folder behind */
    bool        help;         /* --help */
};

/* Fills in the options; what is not given gets its default (the files built
** next to the executable, the samples of the source tree).  False and a
** one-line message for an unknown option or a missing value. */
bool parseOptions(int argc, char** argv, CliOptions* options, std::string* error);

const char* usageText(void);

#endif
