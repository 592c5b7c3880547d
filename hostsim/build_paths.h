/* Where this build keeps what the simulated host's programs, the tests and
** the benchmarks open by default.  CMake writes the definitions into
** build_paths.cpp in the build folder (library tessivar_build_paths): one
** small source instead of a folder of this checkout on every compiler
** command line, so that a compiler cache serves any checkout of the project
** on the machine.  Each is "" where the build has no such thing (no resource
** compiler, no command-line host).
*/
#ifndef TESSIVAR_HOSTSIM_BUILD_PATHS_H
#define TESSIVAR_HOSTSIM_BUILD_PATHS_H

extern const char buildSourceDir[];      /* the checkout: samples/, tests/cli/ */
extern const char buildModulePath[];     /* libtessivar.so */
extern const char buildResourcesPath[];  /* tessivar.res, the module's dialogs */
extern const char buildHostPath[];       /* tessivar-host, or the script that runs it
                                         ** under the build's emulator */

#endif
