/* The whole simulated host made fresh: each part resets its own store. */
#include "hostsim/host_sim.h"

void simReset(void)
{
    simReleaseHostBlocks();
    simResetSession();
    simResetLog();
    simResetFaults();
    simResetDocuments();
    simResetDialogs();
    simResetMenus();
    simResetNotifications();
    simResetAlerts();
    simResetHostChoices();
}
