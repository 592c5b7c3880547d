/* Simulated platform: the host's console window. */
#ifndef TESSIVAR_HOSTSIM_SIM_CONSOLE_H
#define TESSIVAR_HOSTSIM_SIM_CONSOLE_H

void resetSimConsole(void);

#endif
