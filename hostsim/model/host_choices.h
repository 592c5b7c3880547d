/* How the simulated host answers where the host's catalogue of operations
** leaves it a choice.  A real host may answer either way, so a module must
** work with both; the sweeps run their scenarios under each.
**
** State owned here: the choices in force.  simReset puts back the default
** (every field false), which is how the simulated host has always answered.
*/
#ifndef TESSIVAR_HOSTSIM_HOST_CHOICES_H
#define TESSIVAR_HOSTSIM_HOST_CHOICES_H

struct SimHostChoices {
    /* A failed openDocument or saveDocument still hands back an id in
    ** reply: the failure is in the error slot alone.  A failed save answers
    ** the id of the document it was asked to save; a failed open a fresh id
    ** that names no document.  false: reply 0. */
    bool failedOpenSaveGivesId = false;
    /* A list keeps its selection when its labels are set (1703): the same
    ** position, even one past the end of a shorter list.  false: the list
    ** has no selection (-1) until one is set. */
    bool listKeepsSelection = false;
};

/* Every way the host may answer other than the default: the choice set the
** sweeps take besides the default one. */
SimHostChoices simOtherHostChoices(void);

void simSetHostChoices(const SimHostChoices& choices);
const SimHostChoices& simHostChoices(void);
void simResetHostChoices(void);   /* the default */

#endif
