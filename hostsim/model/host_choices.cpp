/* The host's answers where its catalogue leaves a choice. */
#include "hostsim/model/host_choices.h"

namespace {

// Keeps the one set of choices in force: setting copies the caller's set in, while reading lends a
// reference that shows later changes too.
SimHostChoices choicesInForce;

}  // namespace

SimHostChoices simOtherHostChoices(void)
{
    SimHostChoices other;
    other.failedOpenSaveGivesId = true;
    other.listKeepsSelection = true;
    return other;
}

void simSetHostChoices(const SimHostChoices& choices)
{
    choicesInForce = choices;
}

const SimHostChoices& simHostChoices(void)
{
    return choicesInForce;
}

void simResetHostChoices(void)
{
    choicesInForce = SimHostChoices{};
}
